#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "host/InstanceChannel.h"
#include "platform/base/AppFolders.h"
#include "platform/base/Json.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "src/model/StoreFailure.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/FolderContents.h"
#include "tools/fake_backend/FakeBackend.h"

// The program as `cmake --install` lays it out, started from its prefix with the source and build
// trees hidden (an empty file system mounted over them in a mount namespace of its own): it must
// find its images, sounds and settings from its own location alone.
namespace {

const QString kSourceDir = QStringLiteral(TAXI_SOURCE_DIR);
const QString kBuildDir = QStringLiteral(TAXI_BUILD_DIR);

struct Finished {
    int exitCode = -1;
    QString out, err;
};

Finished run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess process;
    process.start(program, arguments);
    Finished result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish in time");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool isInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

class InstalledProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Outside the trees that are hidden from the program.
        work_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/taxi-installed-XXXXXX"));
        ASSERT_TRUE(work_->isValid());
        prefix_ = work_->filePath(QStringLiteral("prefix"));
        const Finished install =
            run(QStringLiteral(TAXI_CMAKE_COMMAND),
                {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix_});
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    }

    QString installed(const QString& relative) const {
        return prefix_ + QLatin1Char('/') + relative;
    }

    // `env` and its arguments that start the installed program offscreen with a clean
    // environment (but for the sanitizers' settings), a home and a runtime folder (unless left
    // out) in the work folder, and then
    // `arguments` (settings of the environment first, NAME=value, override these).
    QStringList programRun(const QStringList& arguments, bool withRuntimeFolder = true) const {
        const QString home = work_->filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QStringList run{QStringLiteral("env"), QStringLiteral("-i"),
                        QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("HOME=") + home,
                        QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data"),
                        QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config"),
                        QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                        // Nothing answers there: the first frame needs no server.
                        QStringLiteral("TAXI_SERVER_BASE=http://127.0.0.1:9")};
        if (withRuntimeFolder) run << QStringLiteral("XDG_RUNTIME_DIR=") + runtimeFolder();
        // A sanitizer build's settings (the suppressions of outside libraries among them) hold
        // for the program as for the tests.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name))
                run << QString::fromLatin1(name) + QLatin1Char('=') + qEnvironmentVariable(name);
        return run + arguments;
    }
    QString runtimeFolder() const { return work_->filePath(QStringLiteral("runtime")); }
    // The program's stores, as its runs above have them (or as they have them with
    // XDG_DATA_HOME=`dataHome`).
    std::filesystem::path dataFolder(const QString& dataHome = {}) const {
        return (dataHome.isEmpty() ? work_->filePath(QStringLiteral("home/data")) : dataHome)
                   .toStdString() +
               "/" + base::AppFolders::kName;
    }
    // An unpaid order, stored as an earlier run would have.
    base::Json storeUnpaidOrder(const std::filesystem::path& data) const {
        std::filesystem::create_directories(data);
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
        base::Json order = base::Json::object();
        order["orderId"] = "T20261218001";
        base::UserDefaults store(data / "defaults.json");
        store.setBool("isNotFinishOrder", true);
        store.setObject("jsonObject", order);
        EXPECT_TRUE(store.synchronize());
        return order;
    }
    base::Json storeUnpaidOrder() const { return storeUnpaidOrder(dataFolder()); }
    void expectUnpaidOrder(const base::Json& order, const std::string& when,
                           const std::filesystem::path& data) const {
        base::UserDefaults stored(data / "defaults.json");
        EXPECT_TRUE(stored.boolForKey("isNotFinishOrder")) << when;
        EXPECT_EQ(stored.objectForKey("jsonObject"), order) << when;
    }
    void expectUnpaidOrder(const base::Json& order, const std::string& when) const {
        expectUnpaidOrder(order, when, dataFolder());
    }
    // Starts `run` (as programRun makes it) with its log going to `log`.
    static void start(QProcess& process, const QStringList& run, const QString& log) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(log);
        process.start(run.first(), run.mid(1));
    }
    // Waits until `process` ends or the channel of the app on `data` listens (it is up then).
    bool waitUntilListening(const QProcess& process, const std::filesystem::path& data) const {
        return hosttest::waitFor([&] {
            if (process.state() != QProcess::Running) return true;
            struct stat info {};
            if (::stat(data.c_str(), &info) != 0) return false;
            QFile sockets(QStringLiteral("/proc/net/unix"));
            return sockets.open(QIODevice::ReadOnly) &&
                   QString::fromUtf8(sockets.readAll())
                       .contains(QLatin1Char('@') +
                                 host::InstanceChannel::nameFor(info.st_dev, info.st_ino) +
                                 QLatin1Char('\n'));
        });
    }
    bool waitUntilListening(const QProcess& process) const {
        return waitUntilListening(process, dataFolder());
    }
    static bool logSays(const QString& log, const QString& what) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(what);
    }
    static void end(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(hosttest::kWaitCeilingMs)) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Ends a process when the test ends, also when it stops at a failed assertion.
    struct EndsWithTheTest {
        QProcess& process;
        ~EndsWithTheTest() { end(process); }
    };

    // A display of our own, on `display`: Xvfb picks a free number and writes it once it takes
    // clients. Its name (":N"), or empty when it did not start.
    static QString ownDisplay(QProcess& display) {
        display.setStandardErrorFile(QProcess::nullDevice());
        display.start(
            QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("800x800x24")});
        QByteArray number;
        hosttest::waitFor([&] {
            number += display.readAllStandardOutput();
            return display.state() == QProcess::NotRunning || number.endsWith('\n');
        });
        return number.endsWith('\n') ? QLatin1Char(':') + QString::fromLatin1(number.trimmed())
                                     : QString();
    }

    // Takes the data folder's lock as a running app holds it (the folder made first, this user's
    // alone); closing the descriptor lets it go.
    static int holdDataFolder(const std::filesystem::path& data) {
        std::filesystem::create_directories(data);
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
        const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
    // listenAsAnotherUser, once that process listens: its id, and the reading end of its reports
    // (a byte for each connection it took).
    struct OtherUsersListener {
        pid_t pid = -1;
        int reports = -1;
    };
    static OtherUsersListener anotherUserListens(const std::filesystem::path& data) {
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        const OtherUsersListener listener{listenAsAnotherUser(data, report[1]), report[0]};
        ::close(report[1]);
        char byte = 0;
        EXPECT_EQ(::read(report[0], &byte, 1), 1) << "the other user's process listens";
        return listener;
    }

    // A process of the user "nobody" listening on the channel name of this user's app on the
    // data folder `data` (needs root): it writes a byte to `report` once it listens and one for
    // each connection, which it closes unread. -1 when it cannot be started.
    static pid_t listenAsAnotherUser(const std::filesystem::path& data, int report) {
        struct stat folder {};
        if (::stat(data.c_str(), &folder) != 0) return -1;
        const QByteArray name =
            host::InstanceChannel::nameFor(folder.st_dev, folder.st_ino).toUtf8();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
        // Made ready before the fork: the child only makes system calls.
        const pid_t child = ::fork();
        if (child != 0) return child;
        // Nothing of the test's goes with it (a lock on the data folder among them).
        ::close_range(3, unsigned(report) - 1, 0);
        ::close_range(unsigned(report) + 1, ~0U, 0);
        if (::setuid(65534) != 0) ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(s, 4) != 0)
            ::_exit(3);
        (void)::write(report, "+", 1);
        for (pollfd incoming{s, POLLIN, 0}; ::poll(&incoming, 1, 120000) > 0;) {
            const int peer = ::accept(s, nullptr, nullptr);
            if (peer >= 0) ::close(peer);
            (void)::write(report, "c", 1);
        }
        ::_exit(0);
    }
    static void endChild(pid_t child) {
        if (child <= 0) return;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // Starts the installed program to its first frame, then quits (with more settings of the
    // environment, NAME=value, when given).
    QStringList firstFrameRun(const QString& picture, const QStringList& settings = {}) const {
        return programRun(settings +
                          QStringList{QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1"),
                                      installed(QStringLiteral("bin/taxi-passenger")),
                                      QStringLiteral("--screenshot=") + picture});
    }

    std::unique_ptr<QTemporaryDir> work_;
    QString prefix_;
};

TEST_F(InstalledProgramTest, LaysOutTheProgramItsDataTheDesktopEntryAndTheIcon) {
    for (const char* file : {"bin/taxi-passenger", "lib/taxi-passenger/taxi-web.so",
                             "lib/taxi-passenger/taxi-sound.so", "share/taxi-passenger/app.json",
                             "share/taxi-passenger/resources/gudeimage@2x.png",
                             "share/taxi-passenger/resources/loading.gif",
                             "share/taxi-passenger/resources/order72830.mp3",
                             "share/applications/taxi-passenger.desktop",
                             "share/icons/hicolor/256x256/apps/taxi-passenger.png"})
        EXPECT_TRUE(QFileInfo(installed(QString::fromUtf8(file))).isFile()) << file;
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/taxi-passenger"))).isExecutable());
    // The scripts that drew the resources stay in the source tree.
    QDirIterator resources(installed(QStringLiteral("share/taxi-passenger/resources")));
    while (resources.hasNext())
        EXPECT_FALSE(resources.next().endsWith(QStringLiteral(".py")))
            << resources.filePath().toStdString();
    EXPECT_FALSE(
        QImage(installed(QStringLiteral("share/icons/hicolor/256x256/apps/taxi-passenger.png")))
            .isNull());
}

TEST_F(InstalledProgramTest, ItsModulesFindAllTheyNeedInTheProgram) {
    // The program loads its web part with the first page and its sound part with the first
    // sound; every symbol a part takes from the program must be there. Loaded ahead (bound at
    // once) into a run that only prints its help.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       installed(QStringLiteral("lib/taxi-passenger/taxi-web.so")) +
                           QLatin1Char(' ') +
                           installed(QStringLiteral("lib/taxi-passenger/taxi-sound.so")));
    environment.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
    // In the AddressSanitizer build the preloaded modules load before the sanitizer's runtime,
    // which the runtime's start-up check refuses. They replace none of the functions the runtime
    // does, so the check is lifted for this run only.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(installed(QStringLiteral("bin/taxi-passenger")), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("usage: taxi-passenger"));
}

TEST_F(InstalledProgramTest, TheProgramLeavesTheWebEngineAndQtMultimediaToItsModules) {
    // Mapping and relocating them is what start-up would pay for pages and sounds it has not
    // shown or played yet.
    const Finished listed =
        run(QStringLiteral("ldd"), {installed(QStringLiteral("bin/taxi-passenger"))});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_TRUE(listed.out.contains(QStringLiteral("libQt6Widgets"))) << listed.out.toStdString();
    for (const char* library : {"libQt6WebEngine", "libQt6Multimedia", "libpulse"})
        EXPECT_FALSE(listed.out.contains(QString::fromUtf8(library))) << library;
}

TEST_F(InstalledProgramTest, WithoutItsSoundModuleItSaysSoAndGoesOnWithoutSound) {
    ASSERT_TRUE(QFile::remove(installed(QStringLiteral("lib/taxi-passenger/taxi-sound.so"))));
    const QStringList arguments = firstFrameRun(work_->filePath(QStringLiteral("frame.png")));
    // The launch sound is asked for with the first frame, before the program quits.
    const Finished started = run(arguments.first(), arguments.mid(1));
    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_TRUE(started.out.contains(QStringLiteral("first frame")));
    EXPECT_TRUE(started.err.contains(QStringLiteral("sound: sounds are not played: ") +
                                     installed(QStringLiteral("lib/taxi-passenger/taxi-sound.so"))))
        << started.err.toStdString();
}

TEST_F(InstalledProgramTest, TheDesktopEntryStartsTheInstalledProgramForTheAppsSchemes) {
    const QString entryPath =
        installed(QStringLiteral("share/applications/taxi-passenger.desktop"));
    QFile file(entryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    auto value = [&lines](const QString& key) {
        for (const QString& line : lines)
            if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
        return QString();
    };
    EXPECT_EQ(value(QStringLiteral("Exec")), QLatin1Char('"') +
                                                 installed(QStringLiteral("bin/taxi-passenger")) +
                                                 QStringLiteral("\" %u"));
    EXPECT_EQ(value(QStringLiteral("Icon")), QStringLiteral("taxi-passenger"));
    // Alipay hands the payment's result back on the app's return scheme; WeChat on its app id.
    const auto settings =
        base::Settings::load((kSourceDir + QStringLiteral("/config/app.json")).toStdString());
    const QStringList types =
        value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/hgvakc80604")))
        << value(QStringLiteral("MimeType")).toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/") +
                               QString::fromStdString(settings->text("wechatAppId"))));

    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
    const Finished validation = run(validator, {entryPath});
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_EQ((validation.out + validation.err).trimmed(), QString());
}

TEST_F(InstalledProgramTest, StartsToItsFirstFrameWithTheSourceTreeOutOfReach) {
    const QString picture = work_->filePath(QStringLiteral("first-frame.png"));
    // Mounts an empty file system over each folder given before "--", then runs the rest.
    const QString hide = QStringLiteral(
        "while [ \"$1\" != -- ]; do mount -t tmpfs none \"$1\" || exit 97; shift; done; shift; "
        "exec \"$@\"");
    QStringList arguments{geteuid() == 0 ? QStringLiteral("-m") : QStringLiteral("-rm"),
                          QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          hide,
                          QStringLiteral("sh"),
                          kSourceDir};
    if (!isInside(kBuildDir, kSourceDir)) arguments << kBuildDir;
    arguments << QStringLiteral("--") << firstFrameRun(picture);
    const Finished started = run(QStringLiteral("unshare"), arguments);
    if (started.exitCode != 0 &&
        (started.err.startsWith(QStringLiteral("unshare:")) || started.exitCode == 97))
        GTEST_SKIP() << "no mount namespace to hide the source tree in: "
                     << started.err.toStdString();

    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_TRUE(started.out.contains(QStringLiteral("first frame"))) << started.out.toStdString();
    // Its settings, every image its first screens asked for and the sound module came from the
    // prefix.
    for (const char* complaint :
         {"Settings: cannot read", "Image: no image named", "sounds are not played:"})
        EXPECT_FALSE(started.err.contains(QString::fromUtf8(complaint)))
            << started.err.toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(750, 1334));  // offscreen: the phone's own 2x
}

// A second start, without an address or with one, goes to the app already running and quits:
// never a second app on the same stores, whose older state would be written over the first
// one's when it quits.
TEST_F(InstalledProgramTest, ASecondStartGoesToTheRunningAppAndQuits) {
    const base::Json order = storeUnpaidOrder();

    const QStringList firstRun = programRun({installed(QStringLiteral("bin/taxi-passenger"))});
    QProcess first;
    const QString firstLog = work_->filePath(QStringLiteral("first.log"));
    first.setStandardErrorFile(firstLog);
    first.start(firstRun.first(), firstRun.mid(1));
    ASSERT_TRUE(first.waitForStarted());
    // Up once its channel listens.
    ASSERT_TRUE(waitUntilListening(first));
    ASSERT_EQ(first.state(), QProcess::Running);

    struct Case {
        const char* what;
        QStringList address;
        QString told;
    };
    const Case cases[] = {
        {"without an address", {}, QStringLiteral("a later start without an address")},
        {"with an address",
         {QStringLiteral("taxi-passenger-test://nothing")},
         QStringLiteral("a later start handed an address")},
    };
    for (const Case& c : cases) {
        // A start that became an app of its own would paint, say so and quit.
        const QStringList second =
            programRun(QStringList{QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1"),
                                   installed(QStringLiteral("bin/taxi-passenger"))} +
                       c.address);
        const Finished ended = run(second.first(), second.mid(1));
        EXPECT_EQ(ended.exitCode, 0) << c.what << ": " << ended.err.toStdString();
        EXPECT_FALSE(ended.out.contains(QStringLiteral("first frame"))) << c.what;
        EXPECT_TRUE(hosttest::waitFor([&] { return logSays(firstLog, c.told); })) << c.what;
        EXPECT_EQ(first.state(), QProcess::Running) << c.what;
    }

    // The first app's stored order is as it was.
    end(first);
    expectUnpaidOrder(order, "after both ended");
}

// Two starts on one data folder at the same moment or a little apart, as a double click on a
// launcher makes them: whichever gets there first is the app, and the other hands its address
// over and ends, also while the app is still coming up. Without a runtime folder the same holds
// (the channel is then in the data folder). The stored unpaid order is as it was after both end.
TEST_F(InstalledProgramTest, TwoStartsCloseTogetherMakeOneApp) {
    const base::Json order = storeUnpaidOrder();
    struct Case {
        int apartMs;
        bool withRuntimeFolder;
    };
    const Case cases[] = {{0, true}, {30, true}, {100, true}, {200, true}, {0, false}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.apartMs) + " ms apart" +
                                 (c.withRuntimeFolder ? "" : ", no runtime folder");
        const QStringList program =
            programRun({installed(QStringLiteral("bin/taxi-passenger"))}, c.withRuntimeFolder);
        QProcess starts[2];
        QString logs[2];
        for (int i = 0; i < 2; ++i) {
            logs[i] = work_->filePath(QStringLiteral("start-%1-%2.log").arg(n).arg(i));
            if (i == 1) std::this_thread::sleep_for(std::chrono::milliseconds(c.apartMs));
            start(starts[i], program, logs[i]);
        }
        ++n;
        // The later start ends by itself; the app runs on and hears of it.
        ASSERT_TRUE(hosttest::waitFor([&] {
            return starts[0].state() == QProcess::NotRunning ||
                   starts[1].state() == QProcess::NotRunning;
        })) << what
            << ": two apps";
        const int later = starts[0].state() == QProcess::NotRunning ? 0 : 1;
        const int app = 1 - later;
        EXPECT_EQ(starts[later].exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(starts[later].exitCode(), 0) << what;
        EXPECT_EQ(starts[app].state(), QProcess::Running) << what;
        EXPECT_TRUE(hosttest::waitFor([&] {
            return logSays(logs[app], QStringLiteral("a later start without an address"));
        })) << what;
        end(starts[app]);
        expectUnpaidOrder(order, what);
    }
}

// A desktop session that logs out ends the app with SIGTERM, a terminal with SIGINT or SIGHUP:
// the app ends as when its window is closed, and what it keeps for the next start (the launch
// advertisement's image, written at its end) is there.
TEST_F(InstalledProgramTest, ASignalEndsTheAppAsClosingItsWindowDoes) {
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.start());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::filesystem::remove_all(dataFolder());
        const QString log = work_->filePath(QStringLiteral("signal-%1.log").arg(signal));
        QProcess app;
        start(app,
              programRun(
                  {QStringLiteral("TAXI_SERVER_BASE=") + QString::fromStdString(backend.baseUrl()),
                   installed(QStringLiteral("bin/taxi-passenger"))}),
              log);
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(hosttest::waitFor([&] {
            return app.state() == QProcess::NotRunning ||
                   logSays(log, QStringLiteral("advertisement image kept for the next start"));
        })) << signal;
        ASSERT_EQ(app.state(), QProcess::Running) << signal;

        ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), signal), 0);
        if (!app.waitForFinished(hosttest::kWaitCeilingMs)) {
            app.kill();
            app.waitForFinished();
            FAIL() << "signal " << signal << " did not end the app";
        }
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(app.exitCode(), 0) << signal;
        base::UserDefaults stored(dataFolder() / "defaults.json");
        const auto image = stored.dataForKey("IMAGENAME");
        EXPECT_TRUE(image && !image->empty()) << signal;
    }
}

// The data folder moved away, or replaced by a copy of itself (a backup put back: cp -a P P.new,
// mv P P.old, mv P.new P), while the app runs: what it saves as it ends (the launch image fetched
// meanwhile) goes into the folder it holds, the folder now at the path is left as it was, and a
// folder moved away is not made again.
TEST_F(InstalledProgramTest, TheAppSavesIntoTheFolderItHoldsWhenTheFolderIsMovedOrReplaced) {
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.start());
    struct Case {
        const char* what;
        bool copyPutBack;
    };
    int n = 0;
    for (const Case c : {Case{"replaced by a copy", true}, Case{"moved away", false}}) {
        const QString dataHome = work_->filePath(QStringLiteral("moved-%1/data").arg(n));
        const QString log = work_->filePath(QStringLiteral("moved-%1.log").arg(n++));
        const std::filesystem::path data = dataFolder(dataHome);
        const std::filesystem::path held = data.string() + ".old";
        const std::filesystem::path copy = data.string() + ".new";
        const base::Json order = storeUnpaidOrder(data);
        QProcess app;
        start(app,
              programRun(
                  {QStringLiteral("XDG_DATA_HOME=") + dataHome,
                   QStringLiteral("TAXI_SERVER_BASE=") + QString::fromStdString(backend.baseUrl()),
                   installed(QStringLiteral("bin/taxi-passenger"))}),
              log);
        const EndsWithTheTest ends{app};
        ASSERT_TRUE(app.waitForStarted()) << c.what;
        // Fully up: the launch image fetched, so the clean end has something to write.
        ASSERT_TRUE(hosttest::waitFor([&] {
            return app.state() == QProcess::NotRunning ||
                   logSays(log, QStringLiteral("advertisement image kept for the next start"));
        })) << c.what;
        ASSERT_EQ(app.state(), QProcess::Running) << c.what;

        if (c.copyPutBack) {
            const Finished copied = run(
                QStringLiteral("cp"),
                {QStringLiteral("-a"), QString::fromStdString(data), QString::fromStdString(copy)});
            ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        }
        std::filesystem::rename(data, held);
        if (c.copyPutBack) std::filesystem::rename(copy, data);
        const auto atThePath =
            c.copyPutBack ? test::contentsOf(data) : std::map<std::string, std::string>();

        ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0) << c.what;
        ASSERT_TRUE(app.waitForFinished(hosttest::kWaitCeilingMs)) << c.what;
        EXPECT_EQ(app.exitCode(), 0) << c.what;
        const base::UserDefaults saved(held / "defaults.json");
        const auto image = saved.dataForKey("IMAGENAME");
        EXPECT_TRUE(image && !image->empty()) << c.what;
        EXPECT_EQ(saved.objectForKey("jsonObject"), order) << c.what;
        EXPECT_EQ(std::filesystem::exists(data), c.copyPutBack) << c.what;
        if (c.copyPutBack) {
            EXPECT_EQ(test::contentsOf(data), atThePath) << c.what;
        }
    }
}

// A start that comes while the app is ending (a passenger who closed the window taps the launcher,
// a payment app returns a moment later) is not handed to the ending app and lost: once the app
// has ended it runs as the app with its address, or it says that the address was dropped (exit 1).
TEST_F(InstalledProgramTest, AStartWhileTheAppEndsRunsAsTheAppWithItsAddress) {
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.start());
    const QString server =
        QStringLiteral("TAXI_SERVER_BASE=") + QString::fromStdString(backend.baseUrl());
    // The later start takes a while to come up to where it looks for the app: the signal goes
    // before it starts, or that many ms after, so that it meets the app's end at different points.
    struct Case {
        int signal;
        int signalAfterMs;  // -1: before the later start
    };
    const Case cases[] = {{SIGTERM, -1},  {SIGINT, 0},    {SIGTERM, 100},
                          {SIGTERM, 200}, {SIGTERM, 300}, {SIGTERM, 500}};
    int round = 0;
    for (const auto& [signal, signalAfterMs] : cases) {
        const std::string what = "signal " + std::to_string(signal) + ", " +
                                 std::to_string(signalAfterMs) + " ms after the later start";
        const QString firstLog = work_->filePath(QStringLiteral("ending-%1-first.log").arg(round));
        const QString laterLog = work_->filePath(QStringLiteral("ending-%1-later.log").arg(round));
        QProcess first;
        start(first, programRun({server, installed(QStringLiteral("bin/taxi-passenger"))}),
              firstLog);
        ASSERT_TRUE(first.waitForStarted()) << what;
        // Fully up: the launch image fetched, so the clean end has something to write.
        ASSERT_TRUE(hosttest::waitFor([&] {
            return first.state() == QProcess::NotRunning ||
                   logSays(firstLog, QStringLiteral("advertisement image kept for the next start"));
        })) << what;
        ASSERT_EQ(first.state(), QProcess::Running) << what;

        // An Alipay answer with no payment waiting is logged by the app that opens it.
        const QString memo = QStringLiteral("ending-%1").arg(round);
        const QString address =
            QStringLiteral("hgvakc80604://safepay/?resultStatus=6001&memo=%1&result=").arg(memo);
        const auto endFirst = [&] {
            return ::kill(static_cast<pid_t>(first.processId()), signal) == 0;
        };
        if (signalAfterMs < 0) {
            ASSERT_TRUE(endFirst()) << what;
        }
        QProcess later;
        start(later, programRun({server, installed(QStringLiteral("bin/taxi-passenger")), address}),
              laterLog);
        ASSERT_TRUE(later.waitForStarted()) << what;
        const auto laterStarted = std::chrono::steady_clock::now();
        if (signalAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(signalAfterMs));
            ASSERT_TRUE(endFirst()) << what;
        }

        if (!first.waitForFinished(hosttest::kWaitCeilingMs)) end(first);
        const auto firstEnded = std::chrono::steady_clock::now();
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(first.exitCode(), 0) << what;
        // The later start ends by itself, or runs as the app and opens its address.
        EXPECT_TRUE(hosttest::waitFor([&] {
            return later.state() == QProcess::NotRunning || logSays(laterLog, memo);
        })) << what;
        if (later.state() == QProcess::Running) {
            end(later);
        } else if (later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0) {
            // Handed over: then the app took it before its event loop stopped.
            EXPECT_TRUE(logSays(firstLog, QStringLiteral("a later start handed an address")))
                << what << ": the later start ended as handed over, but its address was lost";
        } else {
            EXPECT_EQ(later.exitCode(), 1) << what;
            EXPECT_TRUE(logSays(laterLog, QStringLiteral("dropped"))) << what;
            // Giving up is the truth only when the app was still ending all the while the later
            // start tried to reach it (counted here from before it even came up).
            EXPECT_GE(firstEnded - laterStarted,
                      std::chrono::milliseconds(host::InstanceChannel::kComingUpMs))
                << what << ": the app had ended, yet the later start gave up";
        }
        ++round;
    }
}

// Under nohup (or from a script that ignores a signal) the app is started with SIGHUP ignored:
// closing the terminal leaves it running, and SIGTERM still ends it cleanly.
TEST_F(InstalledProgramTest, ASignalStartedIgnoredStaysIgnored) {
    const QString log = work_->filePath(QStringLiteral("nohup.log"));
    QProcess app;
    start(app,
          QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("trap '' HUP; exec \"$0\" \"$@\"")} +
              programRun({installed(QStringLiteral("bin/taxi-passenger"))}),
          log);
    ASSERT_TRUE(app.waitForStarted());
    // Up once its channel listens (its signal handling is in place right after).
    ASSERT_TRUE(waitUntilListening(app));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(app.state(), QProcess::Running);

    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGHUP), 0);
    // An app that took the signal would quit at once; give it the time to.
    EXPECT_FALSE(app.waitForFinished(2000));
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_FALSE(logSays(log, QStringLiteral("signal 1 received")));

    ASSERT_EQ(::kill(static_cast<pid_t>(app.processId()), SIGTERM), 0);
    if (!app.waitForFinished(hosttest::kWaitCeilingMs)) {
        app.kill();
        app.waitForFinished();
        FAIL() << "SIGTERM did not end the app";
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(logSays(log, QStringLiteral("signal 15 received")));
}

// Whatever is removed or planted in the data folder while the app runs, and whatever path and
// environment a later start comes with (a link handler started without the desktop's
// environment, the folder reached through a link, "..", or a bind mount), the later start hands
// its address to the running app and ends: never a second app on the same stores, never a
// dropped payment answer. Each case on a data folder of its own.
TEST_F(InstalledProgramTest, EveryLaterStartOnTheFolderReachesTheRunningApp) {
    struct Case {
        const char* what;
        // Done to the data folder while the app runs.
        std::function<void(const std::filesystem::path& data)> meanwhile;
        // The later start's XDG_DATA_HOME, given the app's.
        std::function<QString(const QString& dataHome)> laterDataHome;
        enum { SameRuntime, NoRuntime, OtherRuntime } runtime = SameRuntime;
        bool bindMounted = false;  // the later start sees the data home at another path
        bool longPath = false;     // the data folder's path is longer than a socket's path can be
    };
    const auto same = [](const QString& dataHome) { return dataHome; };
    const auto nothing = [](const std::filesystem::path&) {};
    const Case cases[] = {
        {"every entry but the stores removed, the old lock and socket names planted",
         [](const std::filesystem::path& data) {
             for (const auto& entry : std::filesystem::directory_iterator(data))
                 if (entry.path().filename() != "defaults.json")
                     std::filesystem::remove_all(entry.path());
             ::mkfifo((data / "instance.lock").c_str(), 0600);
             std::filesystem::create_directory(data / "instance.sock");
         },
         same},
        {"no runtime folder", nothing, same, Case::NoRuntime},
        {"another runtime folder", nothing, same, Case::OtherRuntime},
        {"through a link",
         [](const std::filesystem::path& data) {
             std::filesystem::create_directory_symlink(data.parent_path(),
                                                       data.parent_path().parent_path() / "link");
         },
         [](const QString& dataHome) { return dataHome + QStringLiteral("/../link"); }},
        {"through \"..\"", nothing,
         [](const QString& dataHome) {
             return dataHome + QStringLiteral("/") + QString::fromLatin1(base::AppFolders::kName) +
                    QStringLiteral("/..");
         }},
        {"a data folder whose path is too long for a socket's", nothing, same, Case::NoRuntime,
         false, true},
        // Last: it is skipped where no mount namespace can be had.
        {"through a bind mount", nothing,
         [](const QString& dataHome) { return dataHome + QStringLiteral("-mounted"); },
         Case::SameRuntime, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString caseFolder = work_->filePath(QStringLiteral("reach-%1").arg(n++));
        const QString dataHome =
            caseFolder + (c.longPath ? QStringLiteral("/") + QString(150, QLatin1Char('d')) : "") +
            QStringLiteral("/data");
        const std::filesystem::path data = dataFolder(dataHome);
        const base::Json order = storeUnpaidOrder(data);
        const QString appLog = caseFolder + QStringLiteral("/app.log");
        QProcess app;
        start(app,
              programRun({QStringLiteral("XDG_DATA_HOME=") + dataHome,
                          installed(QStringLiteral("bin/taxi-passenger"))}),
              appLog);
        ASSERT_TRUE(app.waitForStarted()) << c.what;
        ASSERT_TRUE(waitUntilListening(app, data)) << c.what;
        ASSERT_EQ(app.state(), QProcess::Running) << c.what;
        c.meanwhile(data);

        const QString laterHome = c.laterDataHome(dataHome);
        QStringList settings{QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1"),
                             QStringLiteral("XDG_DATA_HOME=") + laterHome};
        if (c.runtime == Case::OtherRuntime) {
            const QString other = caseFolder + QStringLiteral("/other-runtime");
            QDir().mkpath(other);
            QFile::setPermissions(
                other, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            settings << QStringLiteral("XDG_RUNTIME_DIR=") + other;
        }
        const QString address = QStringLiteral("taxi-passenger-test://reach-%1").arg(n);
        QStringList later = programRun(
            settings + QStringList{installed(QStringLiteral("bin/taxi-passenger")), address},
            c.runtime != Case::NoRuntime);
        if (c.bindMounted) {
            // In a mount namespace of its own, so that nothing is left mounted.
            QDir().mkpath(laterHome);
            later = QStringList{QStringLiteral("unshare"),
                                QStringLiteral("-m"),
                                QStringLiteral("sh"),
                                QStringLiteral("-c"),
                                QStringLiteral("mount --bind \"$0\" \"$1\" || exit 97; shift; "
                                               "exec \"$@\""),
                                dataHome,
                                laterHome} +
                    later;
        }
        const Finished ended = run(later.first(), later.mid(1), 30000);
        if (c.bindMounted && ended.exitCode != 0 &&
            (ended.exitCode == 97 || ended.err.startsWith(QStringLiteral("unshare:")))) {
            end(app);
            GTEST_SKIP() << "no mount namespace for a bind mount: " << ended.err.toStdString();
        }
        EXPECT_EQ(ended.exitCode, 0) << c.what << ": " << ended.err.toStdString();
        EXPECT_FALSE(ended.out.contains(QStringLiteral("first frame"))) << c.what << ": two apps";
        EXPECT_TRUE(hosttest::waitFor([&] {
            return logSays(appLog, QStringLiteral("a later start handed an address"));
        })) << c.what;
        EXPECT_EQ(app.state(), QProcess::Running) << c.what;
        end(app);
        expectUnpaidOrder(order, c.what, data);
    }
}

// Whatever stands where an older version kept its lock file or its socket (a FIFO, a link, a
// folder) keeps no app from starting, nor makes it wait.
TEST_F(InstalledProgramTest, NothingPlantedInTheDataFolderKeepsTheAppFromStarting) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& at)> plant;
    };
    const Case plants[] = {
        {"a FIFO", [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); }},
        {"a link",
         [](const std::filesystem::path& at) {
             std::filesystem::create_symlink(at.parent_path() / "nowhere", at);
         }},
        {"a folder",
         [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
    };
    int n = 0;
    for (const char* name : {"instance.lock", "instance.sock"}) {
        for (const Case& c : plants) {
            const std::string what = std::string(c.what) + " at " + name;
            const QString dataHome = work_->filePath(QStringLiteral("planted-%1/data").arg(n++));
            const std::filesystem::path data = dataFolder(dataHome);
            storeUnpaidOrder(data);
            c.plant(data / name);
            const QStringList program =
                firstFrameRun(work_->filePath(QStringLiteral("planted.png")),
                              {QStringLiteral("XDG_DATA_HOME=") + dataHome});
            const Finished started = run(program.first(), program.mid(1), 30000);
            EXPECT_EQ(started.exitCode, 0) << what << ": " << started.err.toStdString();
            EXPECT_TRUE(started.out.contains(QStringLiteral("first frame"))) << what;
        }
    }
}

// A start that cannot run says why and ends with 1. Where there is a screen it says so in a
// window; started with no display (a link handler started outside the desktop: neither DISPLAY
// nor WAYLAND_DISPLAY), where a window would wait for a press that never comes, it ends at once
// with the reason in the log. The log says what it found: a data folder it cannot use, a folder
// held by another process where no app answers (not "an app runs there"), or another user's
// process on the app's channel (not merely "another process uses the data folder").
TEST_F(InstalledProgramTest, AStartThatCannotRunSaysWhyAndEndsWithOrWithoutAScreen) {
    // What holds the data folder for a start (let go once the start is over).
    struct Held {
        int fd = -1;
        pid_t listener = 0;
    };
    struct Case {
        const char* what;
        std::function<Held(const std::filesystem::path& data)> make;
        QString shown;  // what the passenger is told
        QString found;  // the log's account of it
        bool asRoot = false;
    };
    const Case cases[] = {
        {"a file at the data folder's path",
         [](const std::filesystem::path& data) {
             std::filesystem::create_directories(data.parent_path());
             QFile file(QString::fromStdString(data.string()));
             file.open(QIODevice::WriteOnly);
             return Held{};
         },
         QStringLiteral("乘客端无法启动"), QStringLiteral("is no folder")},
        {"the folder held by a process that is no app",
         [](const std::filesystem::path& data) { return Held{holdDataFolder(data)}; },
         QStringLiteral("另一个进程正在使用乘客端的数据文件夹"),
         QStringLiteral("another process holds the data folder, but no app took the address")},
        // Last: it needs root.
        {"the folder held, another user's process on the app's channel",
         [](const std::filesystem::path& data) {
             Held held{holdDataFolder(data)};
             const OtherUsersListener listener = anotherUserListens(data);
             ::close(listener.reports);
             held.listener = listener.pid;
             return held;
         },
         QStringLiteral("另一个用户的进程占用了乘客端的通道"),
         QStringLiteral("another user's process listens on the app's channel"), true},
    };
    // A screen of our own where Xvfb is installed.
    QProcess display;
    const EndsWithTheTest displayEnds{display};
    const QString displayName = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
                                    ? QString()
                                    : ownDisplay(display);
    int n = 0;
    for (const Case& c : cases) {
        if (c.asRoot && ::geteuid() != 0)
            GTEST_SKIP() << c.what << ": acting as another user needs root";
        for (const bool onScreen : {false, true}) {
            if (onScreen && displayName.isEmpty()) continue;
            const std::string what =
                std::string(c.what) + (onScreen ? ", on a screen" : ", no display");
            const QString dataHome = work_->filePath(QStringLiteral("cannot-%1/data").arg(n++));
            const Held held = c.make(dataFolder(dataHome));
            // With no display: neither display variable, and no platform chosen (an empty
            // setting overrides the offscreen one): the program picks one itself, as when a link
            // handler is started outside the desktop. On a screen the window closes once shown.
            const QStringList screen =
                onScreen ? QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                       QStringLiteral("DISPLAY=") + displayName,
                                       QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1")}
                         : QStringList{QStringLiteral("QT_QPA_PLATFORM=")};
            const QStringList program = programRun(
                screen + QStringList{QStringLiteral("XDG_DATA_HOME=") + dataHome,
                                     installed(QStringLiteral("bin/taxi-passenger")),
                                     QStringLiteral("hgvakc80604://safepay/?resultStatus=9000")});
            // A start that waits for a press is ended here, and fails.
            const Finished ended = run(program.first(), program.mid(1), 30000);
            if (held.fd >= 0) ::close(held.fd);
            endChild(held.listener);
            EXPECT_EQ(ended.exitCode, 1) << what << ": " << ended.err.toStdString();
            EXPECT_FALSE(ended.out.contains(QStringLiteral("first frame"))) << what;
            const QString told = onScreen ? QStringLiteral("start: the window says \"") + c.shown
                                          : QStringLiteral("start: \"") + c.shown;
            for (const QString& says : {told, c.found})
                EXPECT_TRUE(ended.err.contains(says)) << what << ": " << says.toStdString() << "\n"
                                                      << ended.err.toStdString();
            EXPECT_TRUE(onScreen ||
                        ended.err.contains(QStringLiteral("not shown, as there is no screen")))
                << what;
            EXPECT_FALSE(ended.err.contains(QStringLiteral("an app runs"))) << what;
            EXPECT_FALSE(c.asRoot && ended.err.contains(QStringLiteral("另一个进程正在使用")))
                << what;
        }
    }
}

// A process of another user that took the app's channel name (while the app ended, say) keeps no
// later start from becoming the app: once the folder's lock is free, the start is the app, with
// its address, as when nothing listens there.
TEST_F(InstalledProgramTest, AChannelNameTakenByAnotherUserKeepsNoStartFromBecomingTheApp) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const QString dataHome = work_->filePath(QStringLiteral("other-user/data"));
    const std::filesystem::path data = dataFolder(dataHome);
    // The ending app's lock, held here until the start is trying the channel.
    const int held = holdDataFolder(data);
    const OtherUsersListener listener = anotherUserListens(data);
    ASSERT_FALSE(HasFailure());

    const QString log = work_->filePath(QStringLiteral("other-user.log"));
    const QString memo = QStringLiteral("other-user-name");
    QProcess later;
    start(
        later,
        programRun(
            {QStringLiteral("TAXI_HOST_EXIT_AFTER_FIRST_FRAME=1"),
             QStringLiteral("XDG_DATA_HOME=") + dataHome,
             installed(QStringLiteral("bin/taxi-passenger")),
             QStringLiteral("hgvakc80604://safepay/?resultStatus=6001&memo=%1&result=").arg(memo)}),
        log);
    const EndsWithTheTest laterEnds{later};
    ASSERT_TRUE(later.waitForStarted());
    // It found the folder held and reached the other user's process: the app ends now.
    EXPECT_TRUE(hosttest::waitFor([&] {
        pollfd connected{listener.reports, POLLIN, 0};
        return later.state() == QProcess::NotRunning || ::poll(&connected, 1, 0) == 1;
    }));
    ::close(held);

    const bool finished = later.waitForFinished(hosttest::kWaitCeilingMs);
    ::close(listener.reports);
    endChild(listener.pid);
    ASSERT_TRUE(finished);
    QFile said(log);
    said.open(QIODevice::ReadOnly);
    EXPECT_EQ(later.exitCode(), 0) << said.readAll().toStdString();
    EXPECT_TRUE(logSays(log, QStringLiteral("this start is the app")));
    EXPECT_TRUE(logSays(log, memo)) << "the address was not opened";
    EXPECT_FALSE(logSays(log, QStringLiteral("dropped")));
}

// Every upgrade starts from a folder that an older version wrote (its stores, no lock file of
// ours): on a read-only disk the app still comes up on its stores (signed in, it asks for the
// passenger's account), and what it cannot write later it tells the passenger as any failed
// write. Here the passenger taps through to the unpaid order's payment page, which keeps the
// order at once, in a real window on a display of its own.
TEST_F(InstalledProgramTest, APreviousVersionsFolderOnAReadOnlyDiskStartsAndSaysWhatItCannotKeep) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed: no display to tap on";
    if (xdotool.isEmpty()) GTEST_SKIP() << "xdotool is not installed: nothing to tap with";

    const QString dataHome = work_->filePath(QStringLiteral("read-only/data"));
    const std::filesystem::path data = dataFolder(dataHome);
    storeUnpaidOrder(data);
    {
        base::UserDefaults store(data / "defaults.json");
        store.setBool("onLogining", true);
        store.setObject("userId", 25);
        store.setString("userPhone", "13800138000");
        ASSERT_TRUE(store.synchronize());
    }

    QProcess display;
    const EndsWithTheTest displayEnds{display};
    const QString displayName = ownDisplay(display);
    ASSERT_FALSE(displayName.isEmpty()) << "Xvfb did not start a display";
    // `env` and its arguments that run xdotool on that display.
    const QStringList onTheDisplay{QStringLiteral("DISPLAY=") + displayName, xdotool};

    fake::FakeBackend backend;
    ASSERT_TRUE(backend.start());
    const QString base = QString::fromStdString(backend.baseUrl());
    const QString log = work_->filePath(QStringLiteral("read-only.log"));
    // One pixel a point: the window's points are where the taps below go.
    const QStringList program = programRun(
        {QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=") + displayName,
         QStringLiteral("XDG_DATA_HOME=") + dataHome, QStringLiteral("TAXI_SERVER_BASE=") + base,
         installed(QStringLiteral("bin/taxi-passenger")), QStringLiteral("--scale=1")});
    // Mounted read-only in a mount namespace of its own, so that nothing is left mounted.
    QProcess app;
    start(app,
          QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                      QStringLiteral("-c"),
                      QStringLiteral("mount --bind -o ro \"$0\" \"$0\" && ! touch \"$0/w\" "
                                     "2>/dev/null || exit 97; exec \"$@\""),
                      dataHome} +
              program,
          log);
    const EndsWithTheTest appEnds{app};
    ASSERT_TRUE(app.waitForStarted());
    const auto ended = [&] { return app.state() == QProcess::NotRunning; };

    // Up on its stores: the window is on the display and the app asks for the account. The
    // window is found by its class: xdotool reads the title from WM_NAME, a Latin-1 property
    // that Qt fills with the title's UTF-8 bytes, where 乘客端 does not read back.
    QProcess windowSearch;
    windowSearch.start(
        QStringLiteral("env"),
        onTheDisplay + QStringList{QStringLiteral("search"), QStringLiteral("--sync"),
                                   QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                   QStringLiteral("taxi-passenger")});
    const bool searched =
        hosttest::waitFor([&] { return ended() || windowSearch.state() == QProcess::NotRunning; });
    if (windowSearch.state() != QProcess::NotRunning) {
        windowSearch.kill();
        windowSearch.waitForFinished();
    }
    if (ended() && (app.exitCode() == 97 || logSays(log, QStringLiteral("unshare:"))))
        GTEST_SKIP() << "no mount namespace for a read-only mount";
    ASSERT_TRUE(searched && !ended()) << "no window";
    const QString window =
        QString::fromLatin1(windowSearch.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(hosttest::waitFor([&] {
        return ended() || backend.requestCount("passenger_v_1_2/user/getUserInfo") > 0;
    })) << "a signed-in start asks for the passenger's account";

    // The home screen's banner overlay is shown once its answer is in (the answer's body is
    // logged on the main loop right before the overlay takes it), and the start is known once
    // the car poll sends its place: only then do the taps below meet the screen they expect.
    ASSERT_TRUE(hosttest::waitFor([&] {
        if (ended()) return true;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly)) return false;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith('{') &&
                line.contains((base + QStringLiteral("/images/banner")).toUtf8()))
                return true;
        return false;
    }));
    ASSERT_TRUE(hosttest::waitFor([&] {
        if (ended()) return true;
        for (const fake::FakeRequest& poll : backend.requestsTo("passenger_v_1_2/index/getdrivers"))
            if (poll.number("fPLat", 0) != 0) return true;
        return false;
    }));
    ASSERT_FALSE(ended()) << "the app ended while coming up";

    // Points in the 375 x 667 window: the banner's close button (top right), the footer's
    // address button ("+", bottom left), the shortcuts' 回家 (left of the three, a little above
    // the middle of the screen under the navigation bar), then 确定 in the unpaid-order alert:
    // its box is centred, its two buttons side by side at the bottom, 确定 on the right; the
    // button row lies below the centre by half the title's height, which y 370 meets for one to
    // three lines of it.
    QStringList taps = onTheDisplay;
    for (const auto& [x, y] : {std::pair{337, 42}, {44, 626}, {97, 255}, {255, 370}})
        taps << QStringLiteral("mousemove") << QStringLiteral("--window") << window
             << QString::number(x) << QString::number(y) << QStringLiteral("click")
             << QStringLiteral("1");
    const Finished tapped = run(QStringLiteral("env"), taps);
    ASSERT_EQ(tapped.exitCode, 0) << tapped.err.toStdString();

    // The payment page keeps the order at once; the read-only disk refuses it, and the passenger
    // is told so.
    const QString told =
        QStringLiteral("store: ") + QString::fromUtf8(StoreFailure::kOrderNotStored);
    EXPECT_TRUE(hosttest::waitFor([&] { return ended() || logSays(log, told); }));
    EXPECT_TRUE(logSays(log, told)) << (logSays(log, QStringLiteral("begin page view \"支付页面\""))
                                            ? "the payment page opened, but nothing was told"
                                            : "the taps did not reach the payment page");
    EXPECT_FALSE(ended()) << "the app ended";
    end(app);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

}  // namespace
