#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/Json.h"

namespace base {

// The app's persistent key-value store: one JSON file under the user's data directory.
// Values are booleans, numbers, texts, bytes (Base64 in the file) and ordered dictionaries or
// lists of these. Changes are kept in memory until synchronize() (or the store's end) writes
// the whole file by atomic replace. Every operation takes a lock, so a background thread (the
// advertisement download) may write while the main thread reads and saves.
class UserDefaults {
  public:
    // Reads the file if it exists; a missing file gives an empty store. A file that cannot be
    // read (not a regular file, too large, not a JSON object, nested too deep) is moved aside
    // and named in the log, and the store starts empty.
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The app-wide store, created on first use at dataDirectory()/"defaults.json".
    static UserDefaults& standard();
    static std::shared_ptr<UserDefaults> standardShared();
    // Tests and the host install their own (none: the next use creates the default again).
    static void setStandard(std::shared_ptr<UserDefaults> defaults);

    // $XDG_DATA_HOME/taxi-passenger, else ~/.local/share/taxi-passenger.
    static std::filesystem::path dataDirectory();

    const std::filesystem::path& file() const { return file_; }

    bool contains(const std::string& key) const;
    // The stored value as it is (null when missing); bytes are a Json binary value.
    Json objectForKey(const std::string& key) const;
    // False when missing; a number reads as "not 0".
    bool boolForKey(const std::string& key) const;
    // 0 when missing or not a number.
    double numberForKey(const std::string& key) const;
    // None when missing or not a text.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Bytes> dataForKey(const std::string& key) const;

    void setObject(const std::string& key, Json value);  // null removes the key
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setNumber(const std::string& key, double value) { setObject(key, value); }
    void setString(const std::string& key, const std::string& value) { setObject(key, value); }
    void setData(const std::string& key, const Bytes& value) {
        setObject(key, Json::binary(value));
    }
    void removeObject(const std::string& key);

    // Writes the file when something changed; gives whether the store is on disk.
    bool synchronize();

  private:
    bool saveLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    bool dirty_ = false;
    bool writable_ = true;  // false while an unreadable file could not be moved aside
};

}  // namespace base
