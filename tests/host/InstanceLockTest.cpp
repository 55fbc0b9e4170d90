#include "host/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>

#include "host/InstanceChannel.h"
#include "tests/host/HostTestSupport.h"

namespace {

using State = host::InstanceLock::State;

struct InstanceLockTest : ::testing::Test {
    QTemporaryDir work;
    std::filesystem::path folder(const char* name) const {
        return std::filesystem::path(work.filePath(QString::fromLatin1(name)).toStdString());
    }
};

// The first start on a data folder is the app until it ends; a start meanwhile is a later one,
// whatever path it names the folder by, and one after it ends is the app again. Each folder has
// its own.
TEST_F(InstanceLockTest, OneHolderAtATimeForEachDataFolder) {
    const auto data = folder("data/taxi-passenger");  // made, with its parents
    auto app = std::make_unique<host::InstanceLock>(data);
    EXPECT_EQ(app->state(), State::Held);
    EXPECT_TRUE(host::InstanceChannel::isPrivateFolder(QString::fromStdString(data.string())));
    EXPECT_EQ(host::InstanceLock(data).state(), State::HeldElsewhere);
    EXPECT_EQ(host::InstanceLock(data / "." / ".." / "taxi-passenger").state(),
              State::HeldElsewhere);
    std::filesystem::create_directory_symlink(data, folder("moved"));
    EXPECT_EQ(host::InstanceLock(folder("moved")).state(), State::HeldElsewhere);
    EXPECT_EQ(host::InstanceLock(folder("other")).state(), State::Held);
    app.reset();
    EXPECT_EQ(host::InstanceLock(data).state(), State::Held);
}

// Whatever keeps a start from the lock makes it no app, with a line in the log saying why.
TEST_F(InstanceLockTest, AStartThatCannotTakeTheLockIsNoAppAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& data)> plant;
        const char* told;
    };
    const Case cases[] = {
        {"a folder at the lock's path",
         [](const std::filesystem::path& data) {
             std::filesystem::create_directories(data / host::InstanceLock::kFileName);
         },
         "cannot open"},
        {"a link at the lock's path",
         [](const std::filesystem::path& data) {
             std::filesystem::create_directories(data);
             std::filesystem::create_symlink(data / "elsewhere",
                                             data / host::InstanceLock::kFileName);
         },
         "cannot open"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto data = folder(("case" + std::to_string(n++)).c_str());
        c.plant(data);
        hosttest::LogCapture log;
        EXPECT_EQ(host::InstanceLock(data).state(), State::Unavailable) << c.what;
        EXPECT_TRUE(log.contains(c.told)) << c.what;
    }
}

TEST_F(InstanceLockTest, ADataFolderOfAnotherUserIsNeverLockedIn) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
    const auto data = folder("theirs");
    std::filesystem::create_directories(data);
    ::chmod(data.c_str(), 0777);
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    hosttest::LogCapture log;
    EXPECT_EQ(host::InstanceLock(data).state(), State::Unavailable);
    EXPECT_TRUE(log.contains("is not this user's alone"));
    EXPECT_FALSE(std::filesystem::exists(data / host::InstanceLock::kFileName));
}

}  // namespace
