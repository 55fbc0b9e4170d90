#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/base/HeldFolder.h"
#include "platform/base/Json.h"

namespace base {

// The app's persistent key-value store: one JSON file in the folder it holds (the user's data
// directory), read and written through that folder and never by its path again.
// Values are booleans, numbers, texts, bytes (Base64 in the file) and ordered dictionaries or
// lists of these. Bytes of more than kOwnFileBytes under a key (the launch image) go to a file
// of their own beside it, "<file>.<key>.value", which the file names in their place: such a
// value can neither make the file too large to read nor is it written again when another key
// changes. Changes are kept in memory until synchronize() (or the store's end) writes the
// changed files by atomic replace. What the store takes it gives back the same after a restart;
// what it could not is refused when it is set: a value nested deeper than kMaxDepth, one that
// would take a file past StoreFile::kMaxBytes, a text or key that is not UTF-8, a number that is
// not finite. Every operation takes a lock. Large bytes made on a background thread
// (the launch image) have their own file written there (prepareData), so that the thread that
// saves the store writes only its small file.
class UserDefaults {
  public:
    // A value from outside nests at most kMaxJsonDepth deep; the app keeps it inside a record of
    // its own, the store puts its object around that, and bytes get a tag object.
    static constexpr int kMaxDepth = kMaxJsonDepth + 8;
    static constexpr std::size_t kOwnFileBytes = 64 * 1024;

    // Removes the temporaries that a killed write left, then reads the file if it exists; a
    // missing file gives an empty store. A file that cannot be read (not a regular file, too
    // large, not a JSON object, nested too deep) is moved aside and named in the log, and the
    // store starts empty. A value's own file that cannot be read leaves that key missing.
    // Where a store keeps its files: the folder it holds and its file's name there.
    struct Location {
        HeldFolder folder;
        std::string name;
        // For messages: the folder may have moved since.
        std::filesystem::path path() const { return folder.path() / name; }
    };

    explicit UserDefaults(Location location);
    // In the folder of `file`, opened now (tests and tools that hold no folder of their own).
    explicit UserDefaults(const std::filesystem::path& file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The app-wide store, created on first use as "defaults.json" in the folder that
    // AppFolders::userDataFolder() gives.
    static UserDefaults& standard();
    static std::shared_ptr<UserDefaults> standardShared();
    // Tests and the host install their own (none: the next use creates the default again).
    static void setStandard(std::shared_ptr<UserDefaults> defaults);

    // $XDG_DATA_HOME/taxi-passenger, else ~/.local/share/taxi-passenger.
    static std::filesystem::path dataDirectory();

    const Location& location() const { return location_; }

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

    // Null removes the key. False, with a line in the log and the key's earlier value kept, for
    // a value the store refuses (see above).
    bool setObject(const std::string& key, Json value);
    bool setBool(const std::string& key, bool value) { return setObject(key, value); }
    bool setNumber(const std::string& key, double value) { return setObject(key, value); }
    bool setString(const std::string& key, const std::string& value) {
        return setObject(key, value);
    }
    bool setData(const std::string& key, const Bytes& value) {
        return setObject(key, Json::binary(value));
    }
    void removeObject(const std::string& key);

    // Bytes made ready to be stored under a key by a thread other than the one that saves the
    // store: when they go to a file of their own, that file is written and flushed already, so
    // storing them and the next save only rename it into place. Move-only; a written file that
    // is never stored is removed with it.
    class PreparedData {
      public:
        PreparedData() = default;
        PreparedData(PreparedData&& other) noexcept;
        PreparedData& operator=(PreparedData&& other) noexcept;
        ~PreparedData();

      private:
        friend class UserDefaults;
        Bytes bytes_;
        HeldFolder folder_;    // where the bytes' own file is
        std::string ownFile_;  // empty when the bytes stay in the store's file
        std::string written_;  // holds the bytes; empty when the write failed
    };
    // Any thread, no store needed: `store` is the store's location(), `key` the key the bytes go
    // under.
    static PreparedData prepareData(const Location& store, const std::string& key, Bytes bytes);
    // setData of prepared bytes. Bytes whose own file could not be written are dropped with the
    // key's earlier value, as a failed save drops them (false, with a line in the log).
    bool setData(const std::string& key, PreparedData data);

    // Writes what changed; gives whether the store is on disk.
    bool synchronize();

  private:
    bool saveLocked();
    // The name of the file of the key's own value, or empty when the key cannot name one.
    static std::string ownFileOf(const std::string& file, const std::string& key);
    std::string ownFile(const std::string& key) const { return ownFileOf(location_.name, key); }
    void load();
    // Keeps the value, whose text in the file is `text`, under the key; `written` is its own
    // file written already. False, with a line in the log, when the file would grow too large.
    bool storeLocked(const std::string& key, Json value, std::string text, bool keepsOwn,
                     std::string written = {});
    // Takes the key out (its own file goes at the next save); false when it was missing.
    bool eraseLocked(const std::string& key);
    // A value whose own file could not be written.
    void dropLocked(const std::string& key);

    Location location_;
    mutable std::mutex mutex_;
    Json values_ = Json::object();
    // Each key's value as the file writes it (in values_' order), and their length in all.
    std::map<std::string, std::string> texts_;
    std::size_t textBytes_ = 0;
    std::set<std::string> unwritten_;  // keys whose own file is not written yet
    // Of those, the ones whose own file a PreparedData wrote: the temporary to rename.
    std::map<std::string, std::string> prepared_;
    std::set<std::string> outdated_;  // keys whose own file goes once the file is written
    bool dirty_ = false;
    bool writable_ = true;  // false while an unreadable file could not be moved aside
};

}  // namespace base
