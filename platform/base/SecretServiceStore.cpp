/*
 * Keeps named secrets in the desktop's secret service, calling libsecret through function pointers
 * looked up at run time. open() is the gate: it checks for a session bus, loads the library and
 * makes a trial lookup, and gives a store only when all of that succeeds. The other methods use
 * libsecret() without testing it for null, so they count on open() having succeeded first. Without
 * TAXI_HAVE_LIBSECRET, open() gives null and the caller falls back to its other store.
 */
#include "platform/base/SecretServiceStore.h"

#include <cstdlib>
#include <type_traits>

#ifdef TAXI_HAVE_LIBSECRET
#include <dlfcn.h>
#include <libsecret/secret.h>

#include "platform/base/Log.h"
#endif

namespace base {

#ifdef TAXI_HAVE_LIBSECRET
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        // Zeroed first, since libsecret reads the attribute list up to the first entry with a null
        // name.
        SecretSchema made{};
        made.name = "org.taxipassenger.Secret";
        // With no flags set, lookups match the schema name as well as the attributes, so another
        // program's item that has the same "name" attribute is not found.
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = "name";
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &s;
}

// libsecret and the GLib object libraries under it, loaded only where there is a session bus to
// talk to: a start without one (and every start before that check) maps none of them.
struct Libsecret {
    // decltype only takes the type from the header and makes no reference to the symbol, so the
    // program starts without the library present.
    decltype(&::secret_service_get_sync) secret_service_get_sync = nullptr;
    decltype(&::secret_password_lookup_sync) secret_password_lookup_sync = nullptr;
    decltype(&::secret_password_store_sync) secret_password_store_sync = nullptr;
    decltype(&::secret_password_clear_sync) secret_password_clear_sync = nullptr;
    decltype(&::secret_password_free) secret_password_free = nullptr;
    decltype(&::g_error_free) g_error_free = nullptr;
    decltype(&::g_object_unref) g_object_unref = nullptr;
};

// The library's functions, or nullptr when it cannot be loaded (then the file store serves).
const Libsecret* libsecret() {
    // A local static runs this once, even when threads race to it. A failure is kept too: later
    // calls get the same nullptr and do not try the load again.
    static const Libsecret* const loaded = []() -> const Libsecret* {
        // RTLD_NOW binds the library's symbols here, so a broken installation fails at this point
        // and not in a later call. The handle is not closed on success, because the resolved
        // pointers must stay valid until the program ends.
        void* handle = ::dlopen(TAXI_LIBSECRET_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            log("secrets: ", TAXI_LIBSECRET_LIBRARY, " not loaded: ", why ? why : "unknown reason");
            return nullptr;
        }
        // Static because its address is handed out and outlives this lambda.
        static Libsecret l;
        bool all = true;
        const auto resolve = [&](const char* name, auto& into) {
            // `into` is a reference, so its decltype is a reference type; the cast needs the plain
            // function pointer type. One null result turns `all` false for good.
            into = reinterpret_cast<std::remove_reference_t<decltype(into)>>(::dlsym(handle, name));
            all = all && into != nullptr;
        };
        resolve("secret_service_get_sync", l.secret_service_get_sync);
        resolve("secret_password_lookup_sync", l.secret_password_lookup_sync);
        resolve("secret_password_store_sync", l.secret_password_store_sync);
        resolve("secret_password_clear_sync", l.secret_password_clear_sync);
        resolve("secret_password_free", l.secret_password_free);
        resolve("g_error_free", l.g_error_free);
        resolve("g_object_unref", l.g_object_unref);
        if (!all) {
            log("secrets: ", TAXI_LIBSECRET_LIBRARY, " lacks a function the store calls");
            return nullptr;
        }
        return &l;
    }();
    return loaded;
}

}  // namespace

std::shared_ptr<SecretServiceStore> SecretServiceStore::open() {
    // Without a session bus, libsecret would try to launch one; the file store serves instead.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as no bus.
    if (!bus || !*bus) return nullptr;
    const Libsecret* lib = libsecret();
    if (!lib) return nullptr;
    GError* error = nullptr;
    SecretService* service = lib->secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        if (error) lib->g_error_free(error);
        return nullptr;
    }
    // Only the fact that a service came back matters. The reference is ours to release, and the
    // password calls take no service argument.
    lib->g_object_unref(service);
    // Connecting does not prove that lookups work, so one is tried. A missing "probe" item gives
    // null without an error, which is why `error` alone decides below and not the value.
    gchar* probe =
        lib->secret_password_lookup_sync(schema(), nullptr, &error, "name", "probe", nullptr);
    if (probe) lib->secret_password_free(probe);
    if (error) {
        lib->g_error_free(error);
        return nullptr;
    }
    return std::make_shared<SecretServiceStore>();
}

std::optional<std::string> SecretServiceStore::secret(const std::string& name) const {
    GError* error = nullptr;
    // The attributes are name and value pairs ended by nullptr; without that end the call would
    // read past its arguments. A failed lookup and an absent secret both end as nullopt.
    gchar* value = libsecret()->secret_password_lookup_sync(schema(), nullptr, &error, "name",
                                                            name.c_str(), nullptr);
    if (error) libsecret()->g_error_free(error);
    if (!value) return std::nullopt;
    // Copied before the release, since the buffer belongs to libsecret's allocator and must go
    // back through its own free function.
    std::string out(value);
    libsecret()->secret_password_free(value);
    return out;
}

bool SecretServiceStore::setSecret(const std::string& name, const std::string& value) {
    GError* error = nullptr;
    // The label is only for people browsing their keyring. Lookups go by the "name" attribute, and
    // storing under the same name again updates the existing item.
    const std::string label = "Taxi passenger: " + name;
    const bool ok = libsecret()->secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT,
                                                            label.c_str(), value.c_str(), nullptr,
                                                            &error, "name", name.c_str(), nullptr);
    if (error) libsecret()->g_error_free(error);
    return ok;
}

bool SecretServiceStore::removeSecret(const std::string& name) {
    GError* error = nullptr;
    // The result is left unused because it is also false when nothing matched. Only an error
    // counts as failure, so removing an absent secret gives true, as SecureFileStore does.
    libsecret()->secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(),
                                            nullptr);
    if (error) {
        libsecret()->g_error_free(error);
        return false;
    }
    return true;
}

#else

std::shared_ptr<SecretServiceStore> SecretServiceStore::open() {
    return nullptr;
}
std::optional<std::string> SecretServiceStore::secret(const std::string&) const {
    return std::nullopt;
}
bool SecretServiceStore::setSecret(const std::string&, const std::string&) {
    return false;
}
bool SecretServiceStore::removeSecret(const std::string&) {
    return false;
}

#endif

}  // namespace base
