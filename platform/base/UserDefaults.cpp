#include "platform/base/UserDefaults.h"

#include <cstdlib>

#include "platform/base/AppFolders.h"
#include "platform/base/Crypto.h"
#include "platform/base/Log.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/StoreFile.h"

namespace base {

namespace {

// In the file, bytes are {"$base64": "..."}; in memory, a Json binary value.
constexpr const char* kBytesTag = "$base64";

Json toFile(const Json& value) {
    if (value.is_binary()) return Json{{kBytesTag, Crypto::base64Encode(value.get_binary())}};
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = toFile(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(toFile(v));
        return out;
    }
    return value;
}

Json fromFile(const Json& value) {
    if (value.is_object()) {
        if (value.size() == 1 && value.contains(kBytesTag) && value[kBytesTag].is_string()) {
            if (auto bytes = Crypto::base64Decode(value[kBytesTag].get_ref<const std::string&>()))
                return Json::binary(std::move(*bytes));
        }
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = fromFile(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(fromFile(v));
        return out;
    }
    return value;
}

SharedInstance<UserDefaults>& standardSlot() {
    static SharedInstance<UserDefaults> instance;
    return instance;
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    auto content = StoreFile::load(file_);
    if (content.status == StoreFile::Content::Status::Missing) return;
    if (content.status == StoreFile::Content::Status::Read) {
        auto parsed = parseJsonFromOutside(content.text);
        if (parsed.is_object()) {
            values_ = fromFile(parsed);
            return;
        }
        content.problem = "it is not a JSON object within the nesting limit";
    }
    setAsideUnreadable(file_, content.problem, "UserDefaults");
    // Saving must not write over a store that stayed where it was.
    writable_ = !std::filesystem::exists(std::filesystem::symlink_status(file_));
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    if (dirty_) saveLocked();
}

std::filesystem::path UserDefaults::dataDirectory() {
    return AppFolders::userData();
}

std::shared_ptr<UserDefaults> UserDefaults::standardShared() {
    return standardSlot().get([] {
        StoreFile::makePrivateFolder(dataDirectory());
        return std::make_shared<UserDefaults>(dataDirectory() / "defaults.json");
    });
}

UserDefaults& UserDefaults::standard() {
    return *standardShared();
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    standardSlot().set(std::move(defaults));
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

Json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const auto v = objectForKey(key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}

double UserDefaults::numberForKey(const std::string& key) const {
    const auto v = objectForKey(key);
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const auto v = objectForKey(key);
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_binary()) return std::nullopt;
    return Bytes(it->get_binary().begin(), it->get_binary().end());
}

void UserDefaults::setObject(const std::string& key, Json value) {
    if (value.is_null()) return removeObject(key);
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
    dirty_ = true;
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key)) dirty_ = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_ && writable_ && std::filesystem::exists(file_)) return true;
    return saveLocked();
}

bool UserDefaults::saveLocked() {
    if (!writable_) return false;
    if (!StoreFile::writeAtomically(file_, jsonText(toFile(values_), 2), 0600)) {
        log("UserDefaults: could not write ", file_.string());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace base
