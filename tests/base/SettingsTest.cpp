/*
 * Checks how settings are read from a file, layered and looked up, and how the network indicator
 * reports changes. Lookups run either on settings parsed in place or on the shared settings, which
 * are built from the files and environment variables in force at first use. A test therefore sets
 * its variables, drops the shared settings and only then asks for them. The variables and the
 * shared settings belong to the whole process, so a guard object restores them when the test ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/NetworkActivity.h"
#include "platform/base/Settings.h"

namespace {

// Sets environment variables for one test and puts back what was there before.
class ScopedEnvironment {
  public:
    // Undoes the changes newest first, so a name set twice ends with the value recorded before its
    // first change. The shared settings go as well, since they may have been built from the
    // variables just undone.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
        base::Settings::setShared(nullptr);
    }
    void set(const std::string& name, const std::string& value) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may not outlive a change to the environment.
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    // An empty optional marks a variable that was not set at all, which is restored by unsetting
    // it and not by setting it to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SettingsTest, CheckedInFileHasTheKeysTheAppNeeds) {
    auto settings =
        base::Settings::load(std::filesystem::path(TAXI_SOURCE_DIR) / "config" / "app.json");
    // Only the lengths of these two values are fixed here: another value passes as long as it has
    // 16 or 19 characters.
    EXPECT_EQ(settings->text("tokenKey").size(), 16u);
    EXPECT_EQ(settings->text("smsAppConstant").size(), 19u);
    EXPECT_FALSE(settings->serverBase().empty());
    EXPECT_FALSE(settings->text("mapKey").empty());
}

TEST(SettingsTest, TypedGettersNestedKeysAndFallbacks) {
    base::Settings settings(base::Json::parse(
        R"({"serverBase":"http://h:1/","n":2.5,"i":7,"b":true,"alipay":{"partner":"2088"}})"));
    // The slash at the end of the file's value is dropped.
    EXPECT_EQ(settings.serverBase(), "http://h:1");
    EXPECT_DOUBLE_EQ(settings.number("n"), 2.5);
    EXPECT_EQ(settings.integer("i"), 7);
    // The getters convert between kinds of number, so 2.5 read as an integer gives 2. A number
    // asked for as text is not converted and gives the fallback.
    EXPECT_EQ(settings.integer("n"), 2);
    EXPECT_TRUE(settings.boolean("b"));
    EXPECT_EQ(settings.text("alipay.partner"), "2088");
    EXPECT_EQ(settings.text("alipay.missing", "x"), "x");
    EXPECT_EQ(settings.text("n", "not text"), "not text");
    // The path goes on below "b", which is a boolean and no object: that counts as a missing key
    // and not as an error.
    EXPECT_FALSE(settings.contains("b.c"));
}

TEST(SettingsTest, EnvironmentChoosesFileAndServerBase) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("taxi-settings-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"serverBase":"http://from-file","tokenKey":"k"})";
    {
        ScopedEnvironment environment;
        environment.set("TAXI_CONFIG", file);
        environment.set("TAXI_SERVER_BASE", "http://127.0.0.1:9");
        // Must come after both variables are set, as the next use of the shared settings chooses
        // the file and the server base.
        base::Settings::setShared(nullptr);
        EXPECT_EQ(base::Settings::shared().serverBase(), "http://127.0.0.1:9");
        // The variable replaces the server base alone; other keys still come from the file.
        EXPECT_EQ(base::Settings::shared().text("tokenKey"), "k");
    }
    std::filesystem::remove(file);
}

TEST(SettingsTest, TheUsersOwnFileIsReadOverTheDefaultsKeyByKey) {
    namespace fs = std::filesystem;
    const auto dir =
        fs::temp_directory_path() / ("taxi-user-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir / "config" / "taxi-passenger");
    std::ofstream(dir / "defaults.json")
        << R"({"serverBase":"http://default","mapKey":"m","position":{"latitude":30.5,"longitude":114.3}})";
    ScopedEnvironment environment;
    environment.set("TAXI_CONFIG", dir / "defaults.json");
    environment.set("XDG_CONFIG_HOME", dir / "config");
    EXPECT_EQ(base::Settings::userPath(), dir / "config" / "taxi-passenger" / "app.json");

    struct Case {
        const char* userFile;  // null: no file
        const char* serverBase;
        double latitude, longitude;
        const char* mapKey;
    };
    // In the third case the user's latitude 31.2 replaces 30.5, while the longitude 114.3 beside
    // it stays from the defaults.
    const Case cases[] = {
        {nullptr, "http://default", 30.5, 114.3, "m"},
        {R"({"serverBase":"http://mine"})", "http://mine", 30.5, 114.3, "m"},
        // A nested value replaces only itself.
        {R"({"position":{"latitude":31.2}})", "http://default", 31.2, 114.3, "m"},
        {R"({"position":{"latitude":31.2},"mapKey":"mine","extra":1})", "http://default", 31.2,
         114.3, "mine"},
        // A broken or misshapen file changes nothing.
        {R"({"serverBase":)", "http://default", 30.5, 114.3, "m"},
        {R"(["serverBase","http://mine"])", "http://default", 30.5, 114.3, "m"},
        // A value that is no object replaces a nested entry whole.
        {R"({"position":"here"})", "http://default", 0, 0, "m"},
    };
    for (const Case& c : cases) {
        const auto userFile = base::Settings::userPath();
        // Removing a file that is not there is no error, so the first case passes here too.
        fs::remove(userFile);
        if (c.userFile) std::ofstream(userFile) << c.userFile;
        base::Settings::setShared(nullptr);
        const auto& settings = base::Settings::shared();
        const std::string label = c.userFile ? c.userFile : "(none)";
        EXPECT_EQ(settings.serverBase(), c.serverBase) << label;
        EXPECT_DOUBLE_EQ(settings.number("position.latitude"), c.latitude) << label;
        EXPECT_DOUBLE_EQ(settings.number("position.longitude"), c.longitude) << label;
        EXPECT_EQ(settings.text("mapKey"), c.mapKey) << label;
    }
    // The environment's server base still wins over both files.
    environment.set("TAXI_SERVER_BASE", "http://127.0.0.1:9");
    // The shared settings in use were built before this variable was set, so they are dropped to
    // have it read.
    base::Settings::setShared(nullptr);
    EXPECT_EQ(base::Settings::shared().serverBase(), "http://127.0.0.1:9");
    fs::remove_all(dir);
}

TEST(NetworkActivityTest, ObserverSeesChangesOnly) {
    std::vector<bool> seen;
    // The observer holds a reference to a local list, so it has to be removed before the test
    // returns.
    base::NetworkActivity::setObserver([&](bool on) { seen.push_back(on); });
    base::NetworkActivity::setVisible(true);
    base::NetworkActivity::setVisible(true);
    base::NetworkActivity::setVisible(false);
    base::NetworkActivity::setObserver(nullptr);
    // The second call with true changes nothing and is not reported: three calls give two entries.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
