#include "platform/base/SecretServiceStore.h"

#include <cstdlib>

#ifdef TAXI_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace base {

#ifdef TAXI_HAVE_LIBSECRET
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema made{};
        made.name = "org.taxipassenger.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = "name";
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &s;
}

}  // namespace

std::shared_ptr<SecretServiceStore> SecretServiceStore::open() {
    // Without a session bus, libsecret would try to launch one; the file store serves instead.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        if (error) g_error_free(error);
        return nullptr;
    }
    g_object_unref(service);
    gchar* probe = secret_password_lookup_sync(schema(), nullptr, &error, "name", "probe", nullptr);
    if (probe) secret_password_free(probe);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    return std::make_shared<SecretServiceStore>();
}

std::optional<std::string> SecretServiceStore::secret(const std::string& name) const {
    GError* error = nullptr;
    gchar* value =
        secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!value) return std::nullopt;
    std::string out(value);
    secret_password_free(value);
    return out;
}

bool SecretServiceStore::setSecret(const std::string& name, const std::string& value) {
    GError* error = nullptr;
    const std::string label = "Taxi passenger: " + name;
    const bool ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   value.c_str(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok;
}

bool SecretServiceStore::removeSecret(const std::string& name) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) {
        g_error_free(error);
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
