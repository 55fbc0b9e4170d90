#include "host/InstanceChannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "tests/host/HostTestSupport.h"

namespace {

using Handed = host::InstanceChannel::Handed;

// A private folder for the test's sockets, as the user's runtime folder is.
struct InstanceChannelTest : ::testing::Test {
    QTemporaryDir folder;
    QString uniqueName() const {
        return folder.filePath(QUuid::createUuid().toString(QUuid::Id128) + ".sock");
    }
    // A running app's channel at a name of its own, and the addresses it opened.
    struct RunningApp {
        explicit RunningApp(const QString& at) : name(at), channel(at) {}
        QString name;
        host::InstanceChannel channel;
        std::vector<QString> opened;
    };
    std::unique_ptr<RunningApp> runningApp() const {
        auto app = std::make_unique<RunningApp>(uniqueName());
        EXPECT_TRUE(app->channel.listen(
            [opened = &app->opened](const QString& url) { opened->push_back(url); }));
        return app;
    }
};

// A later start comes when an app holds the data folder, which may not listen yet: it tries for a
// while, and reaches the app once it does. Nothing listening all along, it drops its address.
TEST_F(InstanceChannelTest, ALaterStartWaitsForTheAppToComeUpAndNeverStaysItself) {
    const QString name = uniqueName();
    const QString url = QStringLiteral("hgvakc80604://safepay/?result=1");
    EXPECT_EQ(host::InstanceChannel(name).sendToRunning(url, 200), Handed::Unreached);

    Handed handed = Handed::Unreached;
    std::atomic<bool> trying = false;
    std::jthread second([&] {
        trying = true;
        handed = host::InstanceChannel(name).sendToRunning(url, 30000);
    });
    ASSERT_TRUE(hosttest::waitFor([&] { return trying.load(); }));
    // The app comes up a moment after the later start began trying.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& later) { opened.push_back(later); }));
    EXPECT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }));
    second.join();
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{url});
}

// A later start handing `url` over, on a worker thread only because the test is both apps at
// once, while the running app's loop turns until `taken` holds; what the later start was told.
Handed laterStart(const QString& name, const QString& url, const std::function<bool()>& taken) {
    Handed handed = Handed::Unreached;
    std::thread second(
        [&] { handed = host::InstanceChannel(name).sendToRunning(url, 30000, 30000); });
    const bool reached = hosttest::waitFor(taken);
    second.join();
    EXPECT_TRUE(reached) << url.toStdString();
    return handed;
}

TEST_F(InstanceChannelTest, SecondStartHandsItsAddressToTheRunningApp) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));

    const QString url = QStringLiteral("hgvakc80604://safepay/?memo=支付成功&result=9000");
    EXPECT_EQ(laterStart(name, url, [&] { return !opened.empty(); }), Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{url});
}

// Only the holder of the data folder's lock listens, so whatever is at the socket's path is no
// running app's: a socket left by one that ended, a same-user program listening there, a file. The
// app takes the path; a folder in the way it cannot take, and says so, and a later start then
// says it could not hand its address over and ends.
TEST_F(InstanceChannelTest, TheAppTakesItsPathFromWhateverIsThere) {
    struct Case {
        const char* what;
        std::function<int(const QByteArray& path)> plant;  // gives a descriptor to close after
    };
    const auto bound = [](const QByteArray& path, bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
        return fd;
    };
    const Case cases[] = {
        {"a socket left by an app that ended",
         [&](const QByteArray& path) {
             ::close(bound(path, false));
             return -1;
         }},
        {"a program listening there", [&](const QByteArray& path) { return bound(path, true); }},
        {"a file",
         [](const QByteArray& path) {
             QFile(QString::fromLocal8Bit(path)).open(QIODevice::WriteOnly);
             return -1;
         }},
    };
    for (const Case& c : cases) {
        const QString name = uniqueName();
        const int planted = c.plant(name.toLocal8Bit());
        host::InstanceChannel running(name);
        std::vector<QString> opened;
        EXPECT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); })) << c.what;
        EXPECT_EQ(laterStart(name, QStringLiteral("wx1://pay"), [&] { return !opened.empty(); }),
                  Handed::Taken)
            << c.what;
        if (planted >= 0) ::close(planted);
    }

    const QString blocked = uniqueName();
    ASSERT_TRUE(QDir().mkdir(blocked));
    hosttest::LogCapture log;
    host::InstanceChannel running(blocked);
    EXPECT_FALSE(running.listen([](const QString&) {}));
    EXPECT_TRUE(log.contains("later starts cannot hand their addresses to this app"));
    EXPECT_EQ(host::InstanceChannel(blocked).sendToRunning(QStringLiteral("wx1://pay"), 200),
              Handed::Unreached);
    EXPECT_TRUE(log.contains("could not be handed to it"));
}

// What reaches a running app over its socket: a later start's one line is its address (an empty
// one: a start without an address); one past the cap is refused and the sender told so.
TEST_F(InstanceChannelTest, TheFirstLineIsTheAddressAndATooLongOneIsRefused) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    const QByteArray tooLong(host::InstanceChannel::kMaxUrlBytes + 10, 'a');
    struct Case {
        const char* what;
        QByteArray sent;
        std::vector<QString> opened;
        QByteArray answer;
    };
    const Case cases[] = {
        {"two lines at once",
         "wx1://pay/?ret=0\nhgvakc80604://safepay/?resultStatus=9000\n",
         {"wx1://pay/?ret=0"},
         "ok\n"},
        {"an empty line", "\n", {""}, "ok\n"},
        {"a line past the cap", "x://" + tooLong + "\n", {}, "refused\n"},
        {"no end of line, past the cap", "x://" + tooLong, {}, "refused\n"},
    };
    for (const auto& c : cases) {
        opened.clear();
        QByteArray answer;
        std::thread sender([&] {
            QLocalSocket socket;
            socket.connectToServer(name);
            if (!socket.waitForConnected(5000)) return;
            socket.write(c.sent);
            socket.waitForBytesWritten(5000);
            while (answer.size() < c.answer.size() && socket.waitForReadyRead(5000))
                answer += socket.readAll();
        });
        hosttest::waitFor([&] { return opened.size() == c.opened.size(); }, 5000);
        hosttest::waitFor([&] { return answer.size() >= c.answer.size(); }, 5000);
        sender.join();
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

TEST_F(InstanceChannelTest, AnAddressTooLongForTheChannelIsDroppedNotStartedAgain) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    const QString url = QStringLiteral("hgvakc80604://safepay/?memo=") +
                        QString(host::InstanceChannel::kMaxUrlBytes, QLatin1Char('a'));
    Handed handed = Handed::Unreached;
    std::thread second([&] { handed = host::InstanceChannel(name).sendToRunning(url, 5000); });
    second.join();
    EXPECT_EQ(handed, Handed::Refused);
    // The channel goes on: the next address is opened, and it is the only one.
    const QString next = QStringLiteral("hgvakc80604://safepay/?memo=short");
    EXPECT_EQ(laterStart(name, next, [&] { return !opened.empty(); }), Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{next});
}

// A socket connected to the running app's, as a peer of this user that writes without waiting.
int connectRaw(const QString& name) {
    const QByteArray path = name.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the app sent a peer so far, and whether it has closed the connection.
struct Received {
    QByteArray bytes;
    bool closed = false;
};
Received drain(int fd) {
    Received received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            received.bytes.append(buffer, n);
            continue;
        }
        received.closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        return received;
    }
}

// All the app sent a peer until it closed the connection, while the app's loop turns.
Received drainUntilClosed(int fd) {
    Received received;
    hosttest::waitFor([&] {
        const Received more = drain(fd);
        received.bytes += more.bytes;
        received.closed = more.closed;
        return received.closed;
    });
    return received;
}

// A peer that writes a thousand lines at once and never reads what it is answered: its first line
// is taken, its connection is then closed, and the app's loop turns between one line it handles
// and the next (the channel waits for no peer), so a later start is still served.
TEST_F(InstanceChannelTest, APeerThatFloodsTheChannelAndNeverReadsHoldsNothingUp) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(0);
    std::vector<QString> opened;
    std::vector<int> turnOfEach;
    ASSERT_TRUE(running.listen([&](const QString& url) {
        opened.push_back(url);
        turnOfEach.push_back(turns);
    }));

    const int flood = connectRaw(name);
    ASSERT_GE(flood, 0);
    QByteArray lines;
    for (int i = 0; i < 1000; ++i) lines += "x://flood/" + QByteArray::number(i) + "\n";
    ASSERT_EQ(::send(flood, lines.constData(), std::size_t(lines.size()), MSG_NOSIGNAL),
              lines.size());
    ASSERT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }));
    ASSERT_TRUE(hosttest::runQueued());
    EXPECT_EQ(std::adjacent_find(turnOfEach.begin(), turnOfEach.end(), std::greater_equal<>()),
              turnOfEach.end());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QStringLiteral("x://flood/0"));
    const Received received = drainUntilClosed(flood);
    ASSERT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "ok\n");
    ::close(flood);

    const QString later = QStringLiteral("wx1://pay/?ret=-2");
    EXPECT_EQ(laterStart(name, later, [&] { return opened.size() == 2; }), Handed::Taken);
    EXPECT_EQ(opened.back(), later);
}

// Peers that connect and never end their line hold only a few of the app's connections (and
// their memory): the oldest is closed to make room, and a later start is still served.
TEST_F(InstanceChannelTest, ConnectionsThatNeverEndTheirLineAreBounded) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    std::vector<int> silent;
    for (int i = 0; i < 64; ++i) {
        const int fd = connectRaw(name);
        ASSERT_GE(fd, 0);
        ::send(fd, "x://unended", 11, MSG_NOSIGNAL);
        silent.push_back(fd);
        // Each is taken in before the next comes, as peers that keep coming would be.
        ASSERT_TRUE(hosttest::runQueued());
    }
    EXPECT_TRUE(hosttest::waitFor([&] { return drain(silent.front()).closed; }));
    EXPECT_FALSE(drain(silent.back()).closed);
    for (const int fd : silent) ::close(fd);
    const QString later = QStringLiteral("wx1://pay/?ret=-2");
    EXPECT_EQ(laterStart(name, later, [&] { return !opened.empty(); }), Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{later});
}

// A later start writes its line as soon as it is connected; more connections than are kept may
// come before the running app's loop reports that line. What every connection brought is read
// before any is dropped, so the later start is served, not dropped with the idle ones.
TEST_F(InstanceChannelTest, AWholeAddressIsReadBeforeAnyConnectionIsDropped) {
    const auto app = runningApp();
    const int later = connectRaw(app->name);
    ASSERT_GE(later, 0);
    ASSERT_TRUE(hosttest::runQueued());  // taken in, nothing to read yet
    std::vector<int> idle;
    for (std::size_t i = 0; i < host::InstanceChannel::kMaxConnections; ++i)
        idle.push_back(connectRaw(app->name));
    const QByteArray line = "wx1://pay/?ret=0\n";
    ASSERT_EQ(::send(later, line.constData(), std::size_t(line.size()), MSG_NOSIGNAL), line.size());

    const Received received = drainUntilClosed(later);
    ASSERT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "ok\n");
    EXPECT_EQ(app->opened, std::vector<QString>{QStringLiteral("wx1://pay/?ret=0")});
    ::close(later);
    for (const int fd : idle) ::close(fd);
}

// Room for a new connection is made by closing the one idle longest, not the oldest: a peer
// still sending its line keeps its connection.
TEST_F(InstanceChannelTest, TheConnectionIdleLongestIsDroppedForANewOne) {
    const auto app = runningApp();
    std::vector<int> open;
    for (std::size_t i = 0; i < host::InstanceChannel::kMaxConnections; ++i) {
        open.push_back(connectRaw(app->name));
        ASSERT_GE(open.back(), 0);
        ASSERT_TRUE(hosttest::runQueued());
    }
    const int sending = open[0];
    const int idlest = open[1];
    ASSERT_EQ(::send(sending, "x://par", 7, MSG_NOSIGNAL), 7);
    ASSERT_TRUE(hosttest::runQueued());
    open.push_back(connectRaw(app->name));
    ASSERT_TRUE(hosttest::runQueued());

    EXPECT_TRUE(hosttest::waitFor([&] { return drain(idlest).closed; }));
    EXPECT_FALSE(drain(sending).closed);
    ASSERT_EQ(::send(sending, "tial\n", 5, MSG_NOSIGNAL), 5);
    EXPECT_TRUE(hosttest::waitFor([&] { return !app->opened.empty(); }));
    EXPECT_EQ(app->opened, std::vector<QString>{QStringLiteral("x://partial")});
    for (const int fd : open) ::close(fd);
}

// A same-user program keeps opening idle connections; later starts that come meanwhile are
// all served.
TEST_F(InstanceChannelTest, LaterStartsGetThroughAFloodOfIdleConnections) {
    const auto app = runningApp();
    const QString name = app->name;
    std::vector<QString>& opened = app->opened;
    std::atomic<bool> flooding = true;
    std::thread flood([&] {
        std::vector<int> idle;
        while (flooding) {
            for (int i = 0; i < 8; ++i)
                if (const int fd = connectRaw(name); fd >= 0) idle.push_back(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (const int fd : idle) ::close(fd);
    });
    std::vector<QString> sent;
    for (int i = 0; i < 10; ++i) {
        sent.push_back(QStringLiteral("wx1://pay/?ret=0&n=%1").arg(i));
        EXPECT_EQ(laterStart(name, sent.back(), [&] { return opened.size() == sent.size(); }),
                  Handed::Taken)
            << i;
    }
    flooding = false;
    flood.join();
    EXPECT_EQ(opened, sent);
}

// A socket listening at `name`, for a test that plays the running app by hand.
int listenRaw(const QString& name) {
    const QByteArray path = name.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether `fd` has something to read (or was closed) within the wait ceiling.
bool readable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    return ::poll(&watched, 1, hosttest::kWaitCeilingMs) > 0;
}

// Reads up to and with the first line end, within the wait ceiling.
QByteArray readLine(int fd) {
    QByteArray line;
    char byte;
    while (!line.endsWith('\n') && readable(fd) && ::recv(fd, &byte, 1, 0) == 1) line += byte;
    return line;
}

// What a later start says became of its address, with the running app played by hand. An app too
// busy to answer in time (its main thread at work) has the whole line: the later start says it
// handed the address over unconfirmed and ends as one that did, not as one whose address was
// dropped. A connection the app dropped unread (to make room) is tried once more.
TEST_F(InstanceChannelTest, ALaterStartSaysWhatBecameOfItsAddress) {
    struct Case {
        const char* what;
        int drops;
        bool answersInTime;
        Handed handed;
        const char* told;
    };
    const Case cases[] = {
        {"answered in time", 0, true, Handed::Taken, ""},
        {"answered late", 0, false, Handed::Unconfirmed, "has not confirmed it yet"},
        {"dropped unread once", 1, true, Handed::Taken, ""},
        {"dropped unread twice", 2, true, Handed::Unreached, "closed the connection unread"},
    };
    for (const Case& c : cases) {
        const QString name = uniqueName();
        const int listener = listenRaw(name);
        ASSERT_GE(listener, 0);
        hosttest::LogCapture log;
        const QString url = QStringLiteral("hgvakc80604://safepay/?resultStatus=9000");
        Handed handed = Handed::Refused;
        std::jthread second([&] {
            handed =
                host::InstanceChannel(name).sendToRunning(url, 5000, c.answersInTime ? 30000 : 200);
        });
        for (int i = 0; i < c.drops; ++i) {
            ASSERT_TRUE(readable(listener)) << c.what;
            const int dropped = ::accept(listener, nullptr, nullptr);
            EXPECT_TRUE(readable(dropped)) << c.what;  // the line is there, unread
            ::close(dropped);
        }
        if (c.handed != Handed::Unreached) {
            ASSERT_TRUE(readable(listener)) << c.what;
            const int app = ::accept(listener, nullptr, nullptr);
            EXPECT_EQ(readLine(app), url.toUtf8() + '\n') << c.what;
            if (!c.answersInTime) second.join();
            ::send(app, "ok\n", 3, MSG_NOSIGNAL);
            if (second.joinable()) second.join();
            ::close(app);
        }
        if (second.joinable()) second.join();
        EXPECT_EQ(handed, c.handed) << c.what;
        EXPECT_TRUE(*c.told == 0 || log.contains(c.told)) << c.what;
        EXPECT_FALSE(log.contains("refused")) << c.what;
        ::close(listener);
    }
}

TEST_F(InstanceChannelTest, OnlyAFolderOfThisUserThatNoOneElseMayEnterIsPrivate) {
    const auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    ::mkdir(path("open").toLocal8Bit().constData(), 0700);
    ::chmod(path("open").toLocal8Bit().constData(), 0755);
    ::mkdir(path("private").toLocal8Bit().constData(), 0700);
    QFile::link(path("private"), path("link"));
    QFile file(path("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ::chmod(path("file").toLocal8Bit().constData(), 0600);
    struct Case {
        const char* name;
        bool isPrivate;
    };
    for (const Case& c : {Case{"missing", false}, Case{"open", false}, Case{"private", true},
                          Case{"link", false}, Case{"file", false}})
        EXPECT_EQ(host::InstanceChannel::isPrivateFolder(path(c.name)), c.isPrivate) << c.name;
    EXPECT_FALSE(host::InstanceChannel::isPrivateFolder(QString()));
}

// Sets an environment variable for as long as this lives.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (saved_.isNull()) {
            qunsetenv(name_);
        } else {
            qputenv(name_, saved_);
        }
    }

  private:
    const char* name_;
    QByteArray saved_;
};

TEST_F(InstanceChannelTest, TheSocketGoesInThePrivateRuntimeFolderElseTheDataFolder) {
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    ::mkdir(runtime.toLocal8Bit().constData(), 0700);
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(host::InstanceChannel::defaultName().startsWith(runtime + "/"));
    // One channel for each data folder: starts on the same stores meet, others stay apart.
    const auto nameFor = [](const QString& data) {
        const ScopedEnvironment dataFolder("XDG_DATA_HOME", data);
        return host::InstanceChannel::defaultName();
    };
    EXPECT_EQ(nameFor(folder.filePath("a")), nameFor(folder.filePath("a/")));
    EXPECT_NE(nameFor(folder.filePath("a")), nameFor(folder.filePath("b")));

    // A runtime folder others may enter is not used, nor a shared folder that anyone could have
    // made first (/tmp): the data folder, which the app keeps this user's alone.
    ::chmod(runtime.toLocal8Bit().constData(), 0755);
    const ScopedEnvironment dataHome("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")));
    const QString data = folder.filePath(QStringLiteral("data/taxi-passenger"));
    ASSERT_TRUE(QDir().mkpath(data));
    ::chmod(data.toLocal8Bit().constData(), 0700);
    EXPECT_EQ(host::InstanceChannel::defaultName(), data + QStringLiteral("/instance.sock"));
    {
        const ScopedEnvironment noRuntimeFolder("XDG_RUNTIME_DIR", QString());
        EXPECT_EQ(host::InstanceChannel::defaultName(), data + QStringLiteral("/instance.sock"));
    }
    hosttest::LogCapture log;
    ::chmod(data.toLocal8Bit().constData(), 0755);
    EXPECT_EQ(host::InstanceChannel::defaultName(), QString());
    EXPECT_TRUE(log.contains("no private folder for the single-instance socket"));
}

TEST_F(InstanceChannelTest, APeerRunningAsAnotherUserIsToldApart) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(host::InstanceChannel::peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";

    // A socket anyone may reach, and a child process that connects to it as "nobody".
    ::chmod(folder.path().toLocal8Bit().constData(), 0755);
    const QByteArray path = folder.filePath(QStringLiteral("open.sock")).toLocal8Bit();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::chmod(path.constData(), 0777);
    ASSERT_EQ(::listen(listener, 1), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setuid(65534) != 0) ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        char byte;
        (void)::read(s, &byte, 1);  // until the parent has looked
        ::_exit(0);
    }
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(host::InstanceChannel::peerIsThisUser(accepted));
    ::close(accepted);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(listener);
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
}

}  // namespace
