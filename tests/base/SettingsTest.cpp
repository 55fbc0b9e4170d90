#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/NetworkActivity.h"
#include "platform/base/Settings.h"

namespace {

TEST(SettingsTest, CheckedInFileHasTheKeysTheAppNeeds) {
    auto settings =
        base::Settings::load(std::filesystem::path(TAXI_SOURCE_DIR) / "config" / "app.json");
    EXPECT_EQ(settings->text("tokenKey").size(), 16u);
    EXPECT_EQ(settings->text("smsAppConstant").size(), 19u);
    EXPECT_FALSE(settings->serverBase().empty());
    EXPECT_FALSE(settings->text("mapKey").empty());
}

TEST(SettingsTest, TypedGettersNestedKeysAndFallbacks) {
    base::Settings settings(base::Json::parse(
        R"({"serverBase":"http://h:1/","n":2.5,"i":7,"b":true,"alipay":{"partner":"2088"}})"));
    EXPECT_EQ(settings.serverBase(), "http://h:1");
    EXPECT_DOUBLE_EQ(settings.number("n"), 2.5);
    EXPECT_EQ(settings.integer("i"), 7);
    EXPECT_EQ(settings.integer("n"), 2);
    EXPECT_TRUE(settings.boolean("b"));
    EXPECT_EQ(settings.text("alipay.partner"), "2088");
    EXPECT_EQ(settings.text("alipay.missing", "x"), "x");
    EXPECT_EQ(settings.text("n", "not text"), "not text");
    EXPECT_FALSE(settings.contains("b.c"));
}

TEST(SettingsTest, EnvironmentChoosesFileAndServerBase) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("taxi-settings-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"serverBase":"http://from-file","tokenKey":"k"})";
    ::setenv("TAXI_CONFIG", file.c_str(), 1);
    ::setenv("TAXI_SERVER_BASE", "http://127.0.0.1:9", 1);
    base::Settings::setShared(nullptr);
    EXPECT_EQ(base::Settings::shared().serverBase(), "http://127.0.0.1:9");
    EXPECT_EQ(base::Settings::shared().text("tokenKey"), "k");
    ::unsetenv("TAXI_CONFIG");
    ::unsetenv("TAXI_SERVER_BASE");
    base::Settings::setShared(nullptr);
    std::filesystem::remove(file);
}

TEST(NetworkActivityTest, ObserverSeesChangesOnly) {
    std::vector<bool> seen;
    base::NetworkActivity::setObserver([&](bool on) { seen.push_back(on); });
    base::NetworkActivity::setVisible(true);
    base::NetworkActivity::setVisible(true);
    base::NetworkActivity::setVisible(false);
    base::NetworkActivity::setObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
