#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/MemorySecureStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

struct StoreTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("taxi-defaults-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreTest, EveryKindOfValueSurvivesANewStoreOverTheSameFile) {
    const base::Bytes png{0x89, 'P', 'N', 'G', 0x00, 0xff, 0x0a};
    base::Json order = {{"orderId", "77"},
                        {"driver", {{"phone", "139"}}},
                        {"info", base::Json::binary({'{', '}'})}};
    {
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("onLogining", true);
        defaults.setNumber("latutide", 30.25);
        defaults.setString("username", "小明");
        defaults.setData("IMAGENAME", png);
        defaults.setObject("jsonObject", order);
        ASSERT_TRUE(defaults.synchronize());
    }
    base::UserDefaults again(dir / "defaults.json");
    EXPECT_TRUE(again.boolForKey("onLogining"));
    EXPECT_DOUBLE_EQ(again.numberForKey("latutide"), 30.25);
    EXPECT_EQ(again.stringForKey("username"), "小明");
    EXPECT_EQ(again.dataForKey("IMAGENAME"), png);
    EXPECT_EQ(again.objectForKey("jsonObject"), order);
    EXPECT_EQ(again.objectForKey("jsonObject").begin().key(), "orderId");  // order kept
}

TEST_F(StoreTest, MissingKeysAndRemovalGiveNothing) {
    base::UserDefaults defaults(dir / "defaults.json");
    EXPECT_FALSE(defaults.boolForKey("isNotFinishOrder"));
    EXPECT_FALSE(defaults.stringForKey("username"));
    defaults.setString("username", "a");
    defaults.setObject("username", nullptr);
    EXPECT_FALSE(defaults.contains("username"));
    defaults.setString("userhome", "");
    EXPECT_EQ(defaults.stringForKey("userhome"), "");
    defaults.removeObject("userhome");
    EXPECT_FALSE(defaults.contains("userhome"));
}

TEST_F(StoreTest, BrokenFileGivesEmptyStoreAndSaveReplacesIt) {
    { std::ofstream(dir / "defaults.json") << "{not json"; }
    base::UserDefaults defaults(dir / "defaults.json");
    EXPECT_FALSE(defaults.contains("x"));
    defaults.setBool("x", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(base::UserDefaults(dir / "defaults.json").boolForKey("x"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "defaults.json");
}

TEST_F(StoreTest, BackgroundWritesDoNotRaceMainThreadSaves) {
    base::UserDefaults defaults(dir / "defaults.json");
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
            defaults.setData("IMAGENAME", base::Bytes(1000, static_cast<std::uint8_t>(i)));
    });
    for (int i = 0; i < 50; ++i) {
        defaults.setNumber("n", i);
        defaults.synchronize();
    }
    writer.join();
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(base::UserDefaults(dir / "defaults.json").dataForKey("IMAGENAME"),
              base::Bytes(1000, 199));
}

TEST_F(StoreTest, SecretFileIsReadableByTheUserOnlyAndSurvivesARestart) {
    {
        base::SecureFileStore store(dir / "secrets.json");
        ASSERT_TRUE(store.setSecret("token", "abc123"));
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    base::SecureFileStore again(dir / "secrets.json");
    EXPECT_EQ(again.secret("token"), "abc123");
    again.removeSecret("token");
    EXPECT_FALSE(base::SecureFileStore(dir / "secrets.json").secret("token"));
}

TEST_F(StoreTest, SharedStoresCanBeReplacedByTests) {
    auto memory = std::make_shared<base::MemorySecureStore>();
    base::SecureStore::setShared(memory);
    base::SecureStore::shared().setSecret("YanZheng", "1234");
    EXPECT_EQ(memory->secret("YanZheng"), "1234");
    base::SecureStore::setShared(nullptr);

    auto defaults = std::make_shared<base::UserDefaults>(dir / "d.json");
    base::UserDefaults::setStandard(defaults);
    EXPECT_EQ(&base::UserDefaults::standard(), defaults.get());
    base::UserDefaults::setStandard(nullptr);
}

TEST(DataDirectoryTest, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(base::UserDefaults::dataDirectory(), fs::path("/tmp/xdg-test/taxi-passenger"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(base::UserDefaults::dataDirectory().filename(), "taxi-passenger");
    if (saved) ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
}

}  // namespace
