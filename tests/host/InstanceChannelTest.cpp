#include "host/InstanceChannel.h"

#include <gtest/gtest.h>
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
#include <cerrno>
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
};

TEST_F(InstanceChannelTest, NothingRunningMeansTheFirstStartKeepsTheAddress) {
    host::InstanceChannel second(uniqueName());
    EXPECT_EQ(second.sendToRunning(QStringLiteral("hgvakc80604://safepay/?result=1"), 200),
              Handed::NoneRunning);
}

// A later start handing `url` over, on a worker thread only because the test is both apps at
// once, while the running app's loop turns until `taken` holds; what the later start was told.
Handed laterStart(const QString& name, const QString& url, const std::function<bool()>& taken) {
    Handed handed = Handed::NoneRunning;
    std::thread second([&] { handed = host::InstanceChannel(name).sendToRunning(url, 5000); });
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

TEST_F(InstanceChannelTest, ARunningAppKeepsItsChannel) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    host::InstanceChannel another(name);
    EXPECT_FALSE(another.listen([](const QString&) {}));

    EXPECT_EQ(laterStart(name, QStringLiteral("wx1://pay"), [&] { return !opened.empty(); }),
              Handed::Taken);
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
    Handed handed = Handed::NoneRunning;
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
    Received received;
    ASSERT_TRUE(hosttest::waitFor([&] {
        const Received more = drain(flood);
        received.bytes += more.bytes;
        received.closed = more.closed;
        return received.closed;
    }));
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

TEST_F(InstanceChannelTest, TheSocketGoesInThePrivateRuntimeFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    EXPECT_TRUE(host::InstanceChannel::defaultName().startsWith(folder.path() + "/"));
    // One channel for each data folder: starts on the same stores meet, others stay apart.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const auto nameFor = [](const QString& data) {
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        return host::InstanceChannel::defaultName();
    };
    EXPECT_EQ(nameFor(folder.filePath("a")), nameFor(folder.filePath("a/")));
    EXPECT_NE(nameFor(folder.filePath("a")), nameFor(folder.filePath("b")));
    if (savedData.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", savedData);
    }
    // A runtime folder others may enter is not used.
    ::chmod(folder.path().toLocal8Bit().constData(), 0755);
    EXPECT_FALSE(host::InstanceChannel::defaultName().startsWith(folder.path() + "/"));
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
    if (saved.isNull()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        qputenv("XDG_RUNTIME_DIR", saved);
    }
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
