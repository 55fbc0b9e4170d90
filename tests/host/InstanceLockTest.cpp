#include "host/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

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
// whatever path it names the folder by, and finds the same folder; one after it ends is the app
// again. Each folder has its own.
TEST_F(InstanceLockTest, OneHolderAtATimeForEachDataFolder) {
    const auto data = folder("data/taxi-passenger");  // made, with its parents
    auto app = std::make_unique<host::InstanceLock>(data);
    EXPECT_EQ(app->state(), State::Held);
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(app->device(), info.st_dev);
    EXPECT_EQ(app->inode(), info.st_ino);
    std::filesystem::create_directory_symlink(data, folder("moved"));
    for (const auto& spelt : {data, data / "." / ".." / "taxi-passenger", folder("moved")}) {
        const host::InstanceLock later(spelt);
        EXPECT_EQ(later.state(), State::HeldElsewhere) << spelt;
        EXPECT_EQ(later.device(), app->device()) << spelt;
        EXPECT_EQ(later.inode(), app->inode()) << spelt;
    }
    const host::InstanceLock other(folder("other"));
    EXPECT_EQ(other.state(), State::Held);
    EXPECT_NE(other.inode(), app->inode());
    app.reset();
    EXPECT_EQ(host::InstanceLock(data).state(), State::Held);
}

// What the folder holds never decides which start is the app: with every entry removed while
// the app runs, or anything planted at the names an older version locked and listened at, a
// later start is a later one; and on a fresh folder nothing planted keeps the app from starting
// (a FIFO is never opened, so nothing waits on it).
TEST_F(InstanceLockTest, NothingInTheFolderDecidesWhichStartIsTheApp) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& data)> plant;
    };
    const Case cases[] = {
        {"every entry removed",
         [](const std::filesystem::path& data) {
             for (const auto& entry : std::filesystem::directory_iterator(data))
                 std::filesystem::remove_all(entry.path());
         }},
        {"a FIFO at the old lock's name and a folder at the old socket's",
         [](const std::filesystem::path& data) {
             std::filesystem::remove(data / "instance.lock");
             ASSERT_EQ(::mkfifo((data / "instance.lock").c_str(), 0600), 0);
             std::filesystem::create_directory(data / "instance.sock");
         }},
        {"links at the old names",
         [](const std::filesystem::path& data) {
             std::filesystem::remove(data / "instance.lock");
             std::filesystem::remove(data / "instance.sock");
             std::filesystem::create_symlink(data / "elsewhere", data / "instance.lock");
             std::filesystem::create_symlink("/dev/null", data / "instance.sock");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto data = folder(("case" + std::to_string(n++)).c_str());
        std::filesystem::create_directories(data);
        std::ofstream(data / "defaults.json") << "{}";
        std::ofstream(data / "instance.lock");  // as an older version left it
        c.plant(data);
        {
            const host::InstanceLock app(data);
            EXPECT_EQ(app.state(), State::Held) << c.what;
            c.plant(data);
            EXPECT_EQ(host::InstanceLock(data).state(), State::HeldElsewhere) << c.what;
        }
    }
}

// Whatever keeps a start from the lock makes it no app, and says why: the data folder's path is
// no folder (a FIFO there is not waited on), or the folder is another user's.
TEST_F(InstanceLockTest, AStartThatCannotTakeTheLockIsNoAppAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<bool(const std::filesystem::path& data)> plant;  // false: skip the case
        const char* told;
    };
    const Case cases[] = {
        {"a file",
         [](const std::filesystem::path& data) {
             std::ofstream(data) << "x";
             return true;
         },
         "is no folder"},
        {"a FIFO",
         [](const std::filesystem::path& data) { return ::mkfifo(data.c_str(), 0600) == 0; },
         "is no folder"},
        {"a folder of another user",
         [](const std::filesystem::path& data) {
             // Making one needs root.
             return ::geteuid() == 0 && std::filesystem::create_directory(data) &&
                    ::chmod(data.c_str(), 0777) == 0 && ::chown(data.c_str(), 65534, 65534) == 0;
         },
         "is not this user's alone"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto data = folder(("case" + std::to_string(n++)).c_str());
        if (!c.plant(data)) continue;
        hosttest::LogCapture log;
        const host::InstanceLock lock(data);
        EXPECT_EQ(lock.state(), State::Unavailable) << c.what;
        EXPECT_NE(lock.problem().find(c.told), std::string::npos)
            << c.what << ": " << lock.problem();
        EXPECT_TRUE(log.contains(lock.problem())) << c.what;
    }
}

}  // namespace
