#include "platform/base/UserDefaults.h"

#include <stdio.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/AppFolders.h"
#include "platform/base/Crypto.h"
#include "platform/base/Log.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/StoreFile.h"
#include "platform/base/Utf8.h"

namespace base {

namespace {

// In the file, bytes are {"$base64": "..."}; in memory, a Json binary value. A value in a file
// of its own is {"$file": "<its file's name>"} in the store's file. An object of the app's own
// that the reader would take for one of these (its only key the tag) is written inside
// {"$object": ...}, which the reader takes off again. Earlier versions wrote no such wrapper:
// their files read as they did.
constexpr const char* kBytesTag = "$base64";
constexpr const char* kOwnFileTag = "$file";
constexpr const char* kObjectTag = "$object";

// Whether the reader would take the object, as the file writes it (bytes become objects, texts
// stay texts), for bytes or for a wrapped object.
bool readsAsTag(const Json& object) {
    if (object.size() != 1) return false;
    const auto it = object.begin();
    if (it.key() == kObjectTag) return it->is_object() || it->is_binary();
    return it.key() == kBytesTag && it->is_string() &&
           Crypto::base64Decode(it->get_ref<const std::string&>()).has_value();
}

Json toFile(const Json& value) {
    if (value.is_binary()) return Json{{kBytesTag, Crypto::base64Encode(value.get_binary())}};
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = toFile(it.value());
        if (readsAsTag(value)) return Json{{kObjectTag, std::move(out)}};
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(toFile(v));
        return out;
    }
    return value;
}

Json fromFile(const Json& value);

Json membersFromFile(const Json& object) {
    Json out = Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) out[it.key()] = fromFile(it.value());
    return out;
}

Json fromFile(const Json& value) {
    if (value.is_object()) {
        if (value.size() == 1) {
            const auto it = value.begin();
            if (it.key() == kBytesTag && it->is_string()) {
                if (auto bytes = Crypto::base64Decode(it->get_ref<const std::string&>()))
                    return Json::binary(std::move(*bytes));
            } else if (it.key() == kObjectTag && it->is_object()) {
                return membersFromFile(*it);
            }
        }
        return membersFromFile(value);
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(fromFile(v));
        return out;
    }
    return value;
}

// Whether the value, as the file writes it, nests more than `levels` deep (bytes are an object
// there, and so is the wrapper around an object that looks like a tag). Goes no deeper than
// `levels` itself.
bool nestsDeeperThan(const Json& value, int levels) {
    if (value.is_binary()) return levels < 1;
    if (!value.is_structured()) return false;
    if (value.is_object() && readsAsTag(value)) --levels;
    if (levels < 1) return true;
    for (const auto& v : value)
        if (nestsDeeperThan(v, levels - 1)) return true;
    return false;
}

// What in the value the file could not give back as it is, or nothing: JSON has no NaN or
// infinity, and the file keeps texts as UTF-8 (the writer would put U+FFFD in for broken bytes).
// For a value within the nesting limit.
const char* whatCannotBeKept(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_float:
            return std::isfinite(value.get<double>()) ? nullptr : "a number in it is not finite";
        case Json::value_t::string:
            return isUtf8(value.get_ref<const std::string&>()) ? nullptr
                                                               : "a text in it is not UTF-8";
        case Json::value_t::object:
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!isUtf8(it.key())) return "a text in it is not UTF-8";
                if (const auto* what = whatCannotBeKept(it.value())) return what;
            }
            return nullptr;
        case Json::value_t::array:
            for (const auto& v : value)
                if (const auto* what = whatCannotBeKept(v)) return what;
            return nullptr;
        case Json::value_t::discarded:
            return "a value in it is not JSON";
        default:
            return nullptr;
    }
}

// What a key and its value's text take in the file: "key":text and a comma.
std::size_t entryBytes(const std::string& key, const std::string& text) {
    return jsonText(Json(key)).size() + 1 + text.size() + 1;
}

std::string ownFileReference(const std::string& ownFile) {
    return jsonText(Json{{kOwnFileTag, ownFile}});
}

// Bytes of more than kOwnFileBytes under a key that can name a file go to a file of their own.
bool keepsOwnFile(const std::string& ownFile, std::size_t bytes) {
    return !ownFile.empty() && bytes > UserDefaults::kOwnFileBytes;
}

bool keepsOwnFile(const std::string& ownFile, const Json& value) {
    return value.is_binary() && keepsOwnFile(ownFile, value.get_binary().size());
}

std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isOwnFileReference(const Json& value, const std::string& ownFile) {
    if (ownFile.empty() || !value.is_object() || value.size() != 1) return false;
    const auto it = value.find(kOwnFileTag);
    return it != value.end() && it->is_string() && it->get_ref<const std::string&>() == ownFile;
}

// Large bytes are given back to the system on a thread of their own: unmapping tens of
// megabytes (the launch image the new one replaces) takes milliseconds of the window's frame.
void letGoOfLater(Json value) {
    if (!value.is_binary() || value.get_binary().size() <= UserDefaults::kOwnFileBytes) return;
    try {
        std::thread([value = std::move(value)] {}).detach();
    } catch (const std::system_error&) {
    }
}

// The value's text in the store's file, under a key whose own file is `ownFile`.
std::string fileText(const Json& value, const std::string& ownFile) {
    auto out = toFile(value);
    // At the top the reader also takes the reference to the key's own file for a tag.
    if (isOwnFileReference(out, ownFile)) out = Json{{kObjectTag, std::move(out)}};
    return jsonText(out);
}

SharedInstance<UserDefaults>& standardSlot() {
    static SharedInstance<UserDefaults> instance;
    return instance;
}

}  // namespace

UserDefaults::UserDefaults(Location location) : location_(std::move(location)) {
    StoreFile::removeStaleTemporaries(location_.folder, location_.name);
    load();
}

UserDefaults::UserDefaults(const std::filesystem::path& file)
    : UserDefaults(Location{HeldFolder::openFolderOf(file), file.filename().string()}) {}

void UserDefaults::load() {
    const auto& folder = location_.folder;
    auto content = StoreFile::load(folder, location_.name);
    if (content.status == StoreFile::Content::Status::Missing) return;
    if (content.status == StoreFile::Content::Status::Read) {
        auto parsed = parseJsonFromOutside(content.text, kMaxDepth);
        content.text = std::string();
        if (parsed.is_object()) {
            for (auto it = parsed.begin(); it != parsed.end(); ++it) {
                const auto& key = it.key();
                const auto own = ownFile(key);
                Json value;
                const bool referenced = isOwnFileReference(it.value(), own);
                if (referenced) {
                    auto bytes = StoreFile::load(folder, own);
                    if (bytes.status != StoreFile::Content::Status::Read) {
                        log("UserDefaults: ", (folder.path() / own).string(),
                            " could not be read (",
                            bytes.status == StoreFile::Content::Status::Missing ? "it is missing"
                                                                                : bytes.problem,
                            "); ", key, " starts empty");
                        dirty_ = true;
                        continue;
                    }
                    value = Json::binary(Bytes(bytes.text.begin(), bytes.text.end()));
                } else {
                    value = fromFile(it.value());
                }
                // An earlier version kept large bytes inside: they move to their own file.
                const bool keepsOwn = keepsOwnFile(own, value);
                if (keepsOwn && !referenced) unwritten_.insert(key);
                if (!keepsOwn && referenced) outdated_.insert(key);
                dirty_ = dirty_ || keepsOwn != referenced;
                auto text = keepsOwn ? ownFileReference(own) : fileText(value, own);
                textBytes_ += entryBytes(key, text);
                texts_[key] = std::move(text);
                values_[key] = std::move(value);
            }
            return;
        }
        content.problem = "it is not a JSON object within the nesting limit";
    }
    setAsideUnreadable(folder, location_.name, content.problem, "UserDefaults");
    // Saving must not write over a store that stayed where it was.
    writable_ = !folder.contains(location_.name);
}

std::string UserDefaults::ownFileOf(const std::string& file, const std::string& key) {
    if (key.empty() || key.size() > 64 ||
        key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
            std::string::npos)
        return {};
    return file + "." + key + ".value";
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    if (dirty_) saveLocked();
    for (const auto& [key, written] : prepared_) StoreFile::removeLater(location_.folder, written);
}

std::filesystem::path UserDefaults::dataDirectory() {
    return AppFolders::userData();
}

std::shared_ptr<UserDefaults> UserDefaults::standardShared() {
    return standardSlot().get([] {
        return std::make_shared<UserDefaults>(
            Location{AppFolders::userDataFolder(), "defaults.json"});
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

bool UserDefaults::setObject(const std::string& key, Json value) {
    if (value.is_null()) {
        removeObject(key);
        return true;
    }
    if (nestsDeeperThan(value, kMaxDepth - 1)) {
        log("UserDefaults: ", key, " not stored: nested deeper than the store reads (", kMaxDepth,
            " levels)");
        return false;
    }
    if (const auto* what = isUtf8(key) ? whatCannotBeKept(value) : "its key is not UTF-8") {
        log("UserDefaults: ", key, " not stored: ", what, " (the file would not give it back)");
        return false;
    }
    const auto own = ownFile(key);
    const bool keepsOwn = keepsOwnFile(own, value);
    if (keepsOwn && value.get_binary().size() > StoreFile::kMaxBytes) {
        log("UserDefaults: ", key, " not stored: ", value.get_binary().size(),
            " bytes, more than the store reads");
        return false;
    }
    // Measured outside the lock: a large value takes a while, and readers need not wait.
    auto text = keepsOwn ? ownFileReference(own) : fileText(value, own);
    std::lock_guard lock(mutex_);
    return storeLocked(key, std::move(value), std::move(text), keepsOwn);
}

bool UserDefaults::storeLocked(const std::string& key, Json value, std::string text, bool keepsOwn,
                               std::string written) {
    const auto old = texts_.find(key);
    const auto bytes = textBytes_ - (old == texts_.end() ? 0 : entryBytes(key, old->second)) +
                       entryBytes(key, text);
    if (bytes + 2 > StoreFile::kMaxBytes) {
        log("UserDefaults: ", key, " not stored: the file would be larger than the store reads");
        if (!written.empty()) StoreFile::removeLater(location_.folder, written);
        return false;
    }
    if (const auto was = prepared_.find(key); was != prepared_.end()) {
        StoreFile::removeLater(location_.folder, was->second);
        prepared_.erase(was);
    }
    if (keepsOwn) {
        unwritten_.insert(key);
        outdated_.erase(key);
        if (!written.empty()) prepared_[key] = std::move(written);
    } else if (const auto was = values_.find(key);
               was != values_.end() && keepsOwnFile(ownFile(key), *was)) {
        unwritten_.erase(key);
        outdated_.insert(key);
    }
    textBytes_ = bytes;
    texts_[key] = std::move(text);
    letGoOfLater(std::exchange(values_[key], std::move(value)));
    dirty_ = true;
    return true;
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (eraseLocked(key)) dirty_ = true;
}

bool UserDefaults::eraseLocked(const std::string& key) {
    const auto was = values_.find(key);
    if (was == values_.end()) return false;
    if (keepsOwnFile(ownFile(key), *was)) {
        unwritten_.erase(key);
        outdated_.insert(key);
    }
    if (const auto written = prepared_.find(key); written != prepared_.end()) {
        StoreFile::removeLater(location_.folder, written->second);
        prepared_.erase(written);
    }
    letGoOfLater(std::move(*was));
    values_.erase(was);
    if (const auto text = texts_.find(key); text != texts_.end()) {
        textBytes_ -= entryBytes(key, text->second);
        texts_.erase(text);
    }
    return true;
}

// Large bytes are a cache, fetched again: one whose own file cannot be written must not cost the
// small keys their save, nor be rewritten at every later one.
void UserDefaults::dropLocked(const std::string& key) {
    logImportant(Log::Important::Store, "UserDefaults: could not write ",
                 (location_.folder.path() / ownFile(key)).string(), "; ", key, " is dropped");
    eraseLocked(key);
    dirty_ = true;
}

UserDefaults::PreparedData::PreparedData(PreparedData&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      folder_(std::move(other.folder_)),
      ownFile_(std::move(other.ownFile_)),
      written_(std::exchange(other.written_, {})) {}

UserDefaults::PreparedData& UserDefaults::PreparedData::operator=(PreparedData&& other) noexcept {
    if (this != &other) {
        if (!written_.empty()) StoreFile::removeLater(folder_, written_);
        bytes_ = std::move(other.bytes_);
        folder_ = std::move(other.folder_);
        ownFile_ = std::move(other.ownFile_);
        written_ = std::exchange(other.written_, {});
    }
    return *this;
}

UserDefaults::PreparedData::~PreparedData() {
    if (!written_.empty()) StoreFile::removeLater(folder_, written_);
}

UserDefaults::PreparedData UserDefaults::prepareData(const Location& store, const std::string& key,
                                                     Bytes bytes) {
    PreparedData data;
    const auto own = ownFileOf(store.name, key);
    // Bytes too large for the store are refused by setData; nothing to write for them.
    if (keepsOwnFile(own, bytes.size()) && bytes.size() <= StoreFile::kMaxBytes) {
        data.folder_ = store.folder;
        data.ownFile_ = own;
        data.written_ =
            StoreFile::writeTemporary(store.folder, own, asText(bytes), 0600).value_or("");
    }
    data.bytes_ = std::move(bytes);
    return data;
}

bool UserDefaults::setData(const std::string& key, PreparedData data) {
    const auto own = ownFile(key);
    // Bytes that stay in the store's file, or made for the file of another store (the standard
    // one was replaced meanwhile), are stored as any others.
    if (data.ownFile_.empty() || data.ownFile_ != own || data.folder_ != location_.folder)
        return setObject(key, Json::binary(std::move(data.bytes_)));
    std::lock_guard lock(mutex_);
    if (data.written_.empty()) {
        dropLocked(key);
        return false;
    }
    return storeLocked(key, Json::binary(std::move(data.bytes_)), ownFileReference(own), true,
                       std::exchange(data.written_, {}));
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!dirty_ && writable_ && location_.folder.contains(location_.name)) return true;
    return saveLocked();
}

bool UserDefaults::saveLocked() {
    if (!writable_) return false;
    // The values in files of their own first, so that the store's file never names one that
    // was not written. The files they replace (the image of the start before) keep a second name
    // until the store's file is on disk: freeing their blocks is left to another thread, and the
    // store's flush must not wait for it either.
    const auto& folder = location_.folder;
    std::vector<std::string> replaced;
    const auto keys = std::exchange(unwritten_, {});
    for (const auto& key : keys) {
        const auto own = ownFile(key);
        std::optional<std::string> written;
        if (auto prepared = prepared_.extract(key)) {
            written = std::move(prepared.mapped());
        } else {
            written = StoreFile::writeTemporary(folder, own,
                                                asText(values_.find(key)->get_binary()), 0600);
        }
        if (!written) {
            dropLocked(key);
            continue;
        }
        if (auto earlier = StoreFile::linkAside(folder, own))
            replaced.push_back(std::move(*earlier));
        if (!StoreFile::replace(folder, *written, own)) {
            StoreFile::removeLater(folder, *written);
            dropLocked(key);
        }
    }
    std::string text;
    text.reserve(textBytes_ + 2);
    text.push_back('{');
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (text.size() > 1) text.push_back(',');
        text.append(jsonText(Json(it.key()))).push_back(':');
        text.append(texts_.at(it.key()));
    }
    text.push_back('}');
    const bool saved = StoreFile::writeAtomically(folder, location_.name, text, 0600);
    for (const auto& earlier : replaced) StoreFile::removeLater(folder, earlier);
    if (!saved) {
        logImportant(Log::Important::Store, "UserDefaults: could not write ",
                     location_.path().string());
        return false;
    }
    for (const auto& key : outdated_) StoreFile::removeLater(folder, ownFile(key));
    outdated_.clear();
    dirty_ = false;
    return true;
}

}  // namespace base
