/*
 * Reads settings from JSON and answers typed lookups by dotted key. sharedPtr() builds the
 * app-wide set in layers, each winning over the one before: the default file, the user's file,
 * then environment variables. Lookups go through value(), and the typed getters give their
 * fallback when an entry is missing or of another type. Loading reports trouble in the log and
 * yields empty settings, so callers get a usable object either way.
 */
#include "platform/base/Settings.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/AppFolders.h"
#include "platform/base/Log.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/StoreFile.h"

namespace base {

namespace {
SharedInstance<const Settings>& sharedSlot() {
    static SharedInstance<const Settings> instance;
    return instance;
}

// `over`'s keys replace `base`'s, one by one: nested objects merge the same way.
void overlay(Json& base, const Json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        // Indexing adds a null entry for a key `base` lacks, which the plain assignment below then
        // fills. Laying {"a":{"y":3}} over {"a":{"x":1,"y":2}} gives {"a":{"x":1,"y":3}}. Arrays
        // are replaced whole.
        Json& slot = base[it.key()];
        if (slot.is_object() && it->is_object())
            overlay(slot, *it);
        else
            slot = *it;
    }
}
}  // namespace

// Other kinds of JSON become an empty object, because overlay() and the environment overrides
// index values_ by key.
Settings::Settings(Json values)
    : values_(values.is_object() ? std::move(values) : Json::object()) {}

std::shared_ptr<Settings> Settings::load(const std::filesystem::path& file) {
    // The settings file may be a link (an installation's shared configuration); it is still
    // read only when it is a regular file of bounded size.
    auto content = StoreFile::load(file, StoreFile::Links::Follow);
    if (content.status != StoreFile::Content::Status::Read) {
        log("Settings: cannot read ", file.string(),
            content.problem.empty() ? "" : " (" + content.problem + ")");
        // Empty rather than null: sharedPtr() writes into the result without checking it.
        return std::make_shared<Settings>();
    }
    auto parsed = parseJsonFromOutside(content.text);
    if (!parsed.is_object()) {
        log("Settings: ", file.string(), " is not a JSON object");
        return std::make_shared<Settings>();
    }
    return std::make_shared<Settings>(std::move(parsed));
}

std::filesystem::path Settings::defaultPath() {
    if (const char* env = std::getenv("TAXI_CONFIG"); env && *env) return env;
    return AppFolders::sharedData() / "app.json";
}

std::filesystem::path Settings::userPath() {
    return AppFolders::userConfig() / "app.json";
}

void Settings::overlayWith(const Settings& user) {
    overlay(values_, user.values_);
}

std::shared_ptr<const Settings> Settings::sharedPtr() {
    return sharedSlot().get([]() -> std::shared_ptr<const Settings> {
        auto loaded = load(defaultPath());
        // The error_code form makes a failed check count as absent instead of throwing. Asking
        // first also spares a log line for users who have no file of their own.
        if (std::error_code ec; std::filesystem::exists(userPath(), ec))
            loaded->overlayWith(*load(userPath()));
        if (const char* base = std::getenv("TAXI_SERVER_BASE"); base && *base)
            loaded->values_["serverBase"] = base;
        // The WeChat order service of a local run (the fake back-end's HTTPS stand-in).
        if (const char* url = std::getenv("TAXI_WECHAT_ORDER_URL"); url && *url)
            loaded->values_["wechatPay"]["orderUrl"] = url;
        // "wechatPay" need not be in either file: indexing a missing key adds a null entry, which
        // becomes an object when indexed by name in turn.
        if (const char* ca = std::getenv("TAXI_WECHAT_CA_FILE"); ca && *ca)
            loaded->values_["wechatPay"]["caFile"] = ca;
        return loaded;
    });
}

const Settings& Settings::shared() {
    return *sharedPtr();
}

void Settings::setShared(std::shared_ptr<const Settings> settings) {
    sharedSlot().set(std::move(settings));
}

Json Settings::value(const std::string& key) const {
    // Walks one level per dotted part. For "alipay.partner" the dot is at 6, so the first pass
    // enters "alipay" and sets start to 7; the second finds no further dot and returns "partner"
    // from there.
    const Json* node = &values_;
    std::size_t start = 0;
    for (;;) {
        const auto dot = key.find('.', start);
        const auto part =
            key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A path that runs through a string, number or array ends as null, just like a missing
        // key.
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string::npos) return *node;
        start = dot + 1;
    }
}

std::string Settings::text(const std::string& key, const std::string& fallback) const {
    const auto v = value(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

double Settings::number(const std::string& key, double fallback) const {
    const auto v = value(key);
    return v.is_number() ? v.get<double>() : fallback;
}

long long Settings::integer(const std::string& key, long long fallback) const {
    const auto v = value(key);
    // Integers are read directly, as going through double would lose digits above 2^53. Fractions
    // are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(std::trunc(v.get<double>()));
    return fallback;
}

bool Settings::boolean(const std::string& key, bool fallback) const {
    const auto v = value(key);
    // Only JSON true and false count; 1 or "true" gives the fallback.
    return v.is_boolean() ? v.get<bool>() : fallback;
}

std::string Settings::serverBase() const {
    // Stays empty when "serverBase" is missing or not a string; several trailing slashes all go.
    auto base = text("serverBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

}  // namespace base
