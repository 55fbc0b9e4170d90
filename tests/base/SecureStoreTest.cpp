// The secure store the app builds on first use, around whatever secret service answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/AppFolders.h"
#include "platform/base/MemorySecureStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/SecureStore.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/ScopedOverride.h"

namespace {

namespace fs = std::filesystem;

// The user's data folder in a temporary one, as $XDG_DATA_HOME points it, and the shared secure
// store chosen afresh on first use, for as long as the test lives.
struct SecureStoreTest : ::testing::Test {
    fs::path home = fs::temp_directory_path() / ("taxi-secure-store-" + std::to_string(::getpid()));
    std::optional<std::string> savedDataHome;
    void SetUp() override {
        if (const char* set = std::getenv("XDG_DATA_HOME")) savedDataHome = set;
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        base::SecureStore::setShared(nullptr);
    }
    void TearDown() override {
        base::SecureStore::setShared(nullptr);
        if (savedDataHome) {
            ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(home);
    }
};

// Where the secret service answers, the secrets an earlier start kept in the file beside the
// user defaults (no service answered then) are read and moved to the service, and what is
// written now leaves no older copy in the file. Where none answers, the file serves alone.
TEST_F(SecureStoreTest, TheSharedStoreIsTheServiceAnsweringWithTheFileAsTheOtherPlace) {
    struct Case {
        const char* what;
        bool serviceAnswers;
    };
    for (const Case c : {Case{"a service answers", true}, Case{"no service answers", false}}) {
        fs::remove_all(home);
        const fs::path file = base::UserDefaults::dataDirectory() / "secrets.json";
        {
            base::SecureFileStore earlier(base::AppFolders::userDataFolder(), "secrets.json");
            ASSERT_TRUE(earlier.setSecret("token", "abc123")) << c.what;
            ASSERT_TRUE(earlier.setSecret("YanZheng", "4711")) << c.what;
        }
        auto service = std::make_shared<base::MemorySecureStore>();
        const test::ScopedOverride opener(&base::SecureStore::setServiceOpener,
                                          [service, c]() -> std::shared_ptr<base::SecureStore> {
                                              return c.serviceAnswers ? service : nullptr;
                                          });
        base::SecureStore::setShared(nullptr);
        auto& store = base::SecureStore::shared();

        EXPECT_EQ(store.secret("token"), "abc123") << c.what;
        EXPECT_TRUE(store.setSecret("YanZheng", "1234")) << c.what;
        EXPECT_EQ(store.secret("YanZheng"), "1234") << c.what;
        const base::SecureFileStore fileNow(file);
        if (c.serviceAnswers) {
            EXPECT_EQ(service->secret("token"), "abc123") << c.what;
            EXPECT_EQ(service->secret("YanZheng"), "1234") << c.what;
            EXPECT_FALSE(fileNow.secret("token")) << c.what;
            EXPECT_FALSE(fileNow.secret("YanZheng")) << c.what;
        } else {
            EXPECT_FALSE(service->secret("token")) << c.what;
            EXPECT_EQ(fileNow.secret("token"), "abc123") << c.what;
            EXPECT_EQ(fileNow.secret("YanZheng"), "1234") << c.what;
        }
        EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::group_all,
                  fs::perms::none)
            << c.what;
    }
}

}  // namespace
