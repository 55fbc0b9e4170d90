#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace base {

// The build's settings (server base address, service keys, merchant data, shared keys), read
// from one JSON file. Keys may name nested entries with dots ("alipay.partner").
class Settings {
  public:
    explicit Settings(Json values = Json::object());

    // Reads `file`; a missing, oversized or broken file gives empty settings (and a log line).
    static std::shared_ptr<Settings> load(const std::filesystem::path& file);

    // The program's defaults: $TAXI_CONFIG, else app.json in the program's shared data folder.
    static std::filesystem::path defaultPath();
    // The user's own settings, read over the defaults: app.json in the user's config folder.
    static std::filesystem::path userPath();

    // Takes `user`'s values over these, key by key (nested objects merge the same way).
    void overlayWith(const Settings& user);

    // The app-wide settings, loaded on first use from defaultPath() with userPath() over them
    // when it exists; $TAXI_SERVER_BASE, when set, replaces "serverBase". Tests may install
    // their own.
    static const Settings& shared();
    static std::shared_ptr<const Settings> sharedPtr();
    static void setShared(std::shared_ptr<const Settings> settings);

    Json value(const std::string& key) const;  // null when missing
    bool contains(const std::string& key) const { return !value(key).is_null(); }
    std::string text(const std::string& key, const std::string& fallback = {}) const;
    double number(const std::string& key, double fallback = 0) const;
    long long integer(const std::string& key, long long fallback = 0) const;
    bool boolean(const std::string& key, bool fallback = false) const;

    // Scheme and host of the back-end, without a trailing slash.
    std::string serverBase() const;

    const Json& all() const { return values_; }

  private:
    Json values_;
};

}  // namespace base
