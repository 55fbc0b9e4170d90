#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MemorySecureStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/StoreFile.h"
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

TEST_F(StoreTest, BrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    { std::ofstream(dir / "defaults.json") << "{not json"; }
    base::UserDefaults defaults(dir / "defaults.json");
    EXPECT_FALSE(defaults.contains("x"));
    defaults.setBool("x", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(base::UserDefaults(dir / "defaults.json").boolForKey("x"));
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable"), "{not json");
}

// Files a damaged disk, another program or another user may leave where a store is read.
TEST_F(StoreTest, AStoreThatCannotBeReadIsMovedAsideNamedInTheLogAndNeverWrittenOver) {
    const auto nested = [](std::size_t depth) {
        return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& store)> plant;
    };
    const Case cases[] = {
        {"nested 50,000 deep", [&](const fs::path& f) { std::ofstream(f) << nested(50000); }},
        {"nested 20,000 deep", [&](const fs::path& f) { std::ofstream(f) << nested(20000); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to a sound store",
         [&](const fs::path& f) {
             std::ofstream(dir / "elsewhere.json") << "{\"x\":false}";
             fs::create_symlink(dir / "elsewhere.json", f);
         }},
        {"larger than the cap",
         [](const fs::path& f) {
             std::ofstream(f) << "{}";
             fs::resize_file(f, base::StoreFile::kMaxBytes + 1);
         }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    };
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        const auto store = dir / c.what / "defaults.json";
        fs::create_directories(store.parent_path());
        c.plant(store);
        const auto planted = fs::symlink_status(store).type();
        lines.clear();
        {
            base::UserDefaults defaults(store);
            EXPECT_FALSE(defaults.contains("a")) << c.what;
            defaults.setBool("x", true);
            EXPECT_TRUE(defaults.synchronize()) << c.what;
        }
        EXPECT_TRUE(base::UserDefaults(store).boolForKey("x")) << c.what;
        auto aside = store;
        aside += ".unreadable";
        EXPECT_EQ(fs::symlink_status(aside).type(), planted) << c.what;
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
    }
    base::Log::setSink(nullptr);
    EXPECT_EQ(base::StoreFile::read(dir / "elsewhere.json"), "{\"x\":false}");
}

TEST_F(StoreTest, ASecondUnreadableStoreDoesNotReplaceTheFirstOneSetAside) {
    for (const char* broken : {"first", "second"}) {
        { std::ofstream(dir / "defaults.json") << broken; }
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("x", true);
    }
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable"), "first");
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable.1"), "second");
}

TEST_F(StoreTest, LinksPlantedWhereTheTemporaryFileGoesAreNeverWrittenThrough) {
    { std::ofstream(dir / "victim") << "keep"; }
    ::chmod((dir / "victim").c_str(), 0644);
    const auto stem = "defaults.json.tmp." + std::to_string(::getpid());
    fs::create_symlink(dir / "victim", dir / stem);
    for (int i = 1; i < 5; ++i)
        fs::create_symlink(dir / "victim", dir / (stem + "." + std::to_string(i)));
    {
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setString("username", "a");
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(base::StoreFile::read(dir / "victim"), "keep");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "victim").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(base::UserDefaults(dir / "defaults.json").stringForKey("username"), "a");
}

TEST_F(StoreTest, TheDataFolderAndTheSecretFileAreTightenedWithALine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> plant;
        bool logged;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, false},
        {"open to all",
         [](const fs::path& f) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0777);
         },
         true},
        {"readable by the group", [](const fs::path& f) { ::mkdir(f.c_str(), 0750); }, true},
        {"private already", [](const fs::path& f) { ::mkdir(f.c_str(), 0700); }, false},
    };
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        const auto folder = dir / c.what / "taxi-passenger";
        fs::create_directories(folder.parent_path());
        c.plant(folder);
        lines.clear();
        base::StoreFile::makePrivateFolder(folder);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << c.what;
    }

    { std::ofstream(dir / "secrets.json") << R"({"token":"abc123"})"; }
    ::chmod((dir / "secrets.json").c_str(), 0644);
    lines.clear();
    base::SecureFileStore store(dir / "secrets.json");
    EXPECT_EQ(store.secret("token"), "abc123");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(lines.size(), 1u);
    base::Log::setSink(nullptr);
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
