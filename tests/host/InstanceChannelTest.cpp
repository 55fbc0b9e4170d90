#include "host/InstanceChannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "tests/host/HostTestSupport.h"

namespace {

using Handed = host::InstanceChannel::Handed;

// The abstract address named `name`, as the channel makes it, and its length.
socklen_t abstractAddress(const QString& name, sockaddr_un& address) {
    const QByteArray bytes = name.toUtf8();
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, bytes.constData(), std::size_t(bytes.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(bytes.size()));
}

// A socket bound to `name`, listening with `backlog` unless it is negative.
int bindRaw(const QString& name, int backlog) {
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket listening at `name`, for a test that plays the running app by hand.
int listenRaw(const QString& name) {
    return bindRaw(name, 4);
}

// A socket connected to the one named `name`, as a peer of this user (without waiting, unless
// `blocking`); -1 when it cannot connect.
int connectRaw(const QString& name, bool blocking = false) {
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    const int fd =
        ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct InstanceChannelTest : ::testing::Test {
    static QString uniqueName() {
        return QStringLiteral("taxi-passenger-test/") + QUuid::createUuid().toString(QUuid::Id128);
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

// A channel's name goes with the process that listens on it, so the app that ended before never
// keeps it from a new one. A name another process holds the app leaves alone and says so; a
// later start then says it could not hand its address over.
TEST_F(InstanceChannelTest, ANameHeldByAnotherProcessIsLeftAloneAndSaid) {
    const QString name = uniqueName();
    ::close(listenRaw(name));
    {
        const auto app = std::make_unique<RunningApp>(name);
        ASSERT_TRUE(app->channel.listen(
            [opened = &app->opened](const QString& url) { opened->push_back(url); }));
    }
    host::InstanceChannel again(name);
    std::vector<QString> opened;
    ASSERT_TRUE(again.listen([&](const QString& url) { opened.push_back(url); }));
    EXPECT_EQ(laterStart(name, QStringLiteral("wx1://pay"), [&] { return !opened.empty(); }),
              Handed::Taken);
    again.close();

    const int held = bindRaw(name, -1);  // bound, not listening
    ASSERT_GE(held, 0);
    hosttest::LogCapture log;
    host::InstanceChannel running(name);
    EXPECT_FALSE(running.listen([](const QString&) {}));
    EXPECT_TRUE(log.contains("later starts cannot hand their addresses to this app"));
    EXPECT_EQ(host::InstanceChannel(name).sendToRunning(QStringLiteral("wx1://pay"), 200),
              Handed::Unreached);
    EXPECT_TRUE(log.contains("no app took the address (nothing listens on the app's channel"));
    ::close(held);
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
            const int fd = connectRaw(name, true);
            if (fd < 0) return;
            ::send(fd, c.sent.constData(), std::size_t(c.sent.size()), MSG_NOSIGNAL);
            char buffer[64];
            ssize_t n;
            while (answer.size() < c.answer.size() &&
                   (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, n);
            ::close(fd);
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

// A process of another user may reach any abstract name, so neither side trusts a peer that is
// not this user: the app drops its connection unread, and a later start hands its address to no
// listener of another user that took the app's name.
TEST_F(InstanceChannelTest, AProcessOfAnotherUserNeitherHandsNorTakesAnAddress) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(host::InstanceChannel::peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";

    // A child process as "nobody", made ready before the fork (the child only makes system
    // calls): it connects to `name` and sends a line, or listens there and passes on what
    // reaches it.
    const auto asNobody = [](const QString& name, bool listens, int report) {
        sockaddr_un address;
        const socklen_t length = abstractAddress(name, address);
        const pid_t child = ::fork();
        if (child != 0) return child;
        if (::setuid(65534) != 0) ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (!listens) {
            if (::connect(s, reinterpret_cast<sockaddr*>(&address), length) != 0) ::_exit(3);
            (void)::send(s, "x://other\n", 10, MSG_NOSIGNAL);
            char byte;
            (void)::read(s, &byte, 1);  // until the app closes the connection
            ::_exit(0);
        }
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(s, 4) != 0)
            ::_exit(3);
        (void)::write(report, "+", 1);  // listening
        pollfd incoming{s, POLLIN, 0};
        if (::poll(&incoming, 1, 10000) <= 0) ::_exit(4);
        const int peer = ::accept(s, nullptr, nullptr);
        char buffer[256];
        pollfd readable{peer, POLLIN, 0};
        if (::poll(&readable, 1, 10000) > 0) {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n > 0) (void)::write(report, buffer, std::size_t(n));
        }
        ::_exit(0);
    };
    const auto finished = [](pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    {
        const auto app = runningApp();
        hosttest::LogCapture log;
        const pid_t child = asNobody(app->name, false, -1);
        EXPECT_TRUE(
            hosttest::waitFor([&] { return log.contains("a connection from another user"); }));
        EXPECT_EQ(finished(child), 0);
        EXPECT_TRUE(app->opened.empty());
    }

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const QString name = uniqueName();
    const pid_t child = asNobody(name, true, report[1]);
    ::close(report[1]);
    char byte = 0;
    ASSERT_EQ(::read(report[0], &byte, 1), 1);
    hosttest::LogCapture log;
    EXPECT_EQ(host::InstanceChannel(name).sendToRunning(QStringLiteral("wx1://pay/?ret=0"), 300),
              Handed::OtherUsers);
    EXPECT_TRUE(log.contains("another user's process listens on the app's channel"));
    EXPECT_EQ(finished(child), 0);
    QByteArray received;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    ::close(report[0]);
    EXPECT_EQ(received, QByteArray());
}

// An app that hangs with its queue of connections full: a later start does not wait for a place
// in it, but says within its time that no app took its address.
TEST_F(InstanceChannelTest, AnAppWhoseQueueIsFullHoldsNoLaterStartUp) {
    const QString name = uniqueName();
    const int hanging = bindRaw(name, 0);
    ASSERT_GE(hanging, 0);
    std::vector<int> queued;
    for (int fd; queued.size() < 64 && (fd = connectRaw(name)) >= 0;) queued.push_back(fd);
    ASSERT_EQ(errno, EAGAIN);
    hosttest::LogCapture log;
    EXPECT_EQ(host::InstanceChannel(name).sendToRunning(QStringLiteral("wx1://pay/?ret=0"), 300),
              Handed::Unreached);
    EXPECT_TRUE(log.contains("the app's channel takes no connections"));
    for (const int fd : queued) ::close(fd);
    ::close(hanging);
}

}  // namespace
