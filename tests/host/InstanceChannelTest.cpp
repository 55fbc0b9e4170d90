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
#include <QUuid>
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

// The second start sends from a worker thread here only because the test is both apps at once.
TEST_F(InstanceChannelTest, SecondStartHandsItsAddressToTheRunningApp) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));

    const QString url = QStringLiteral("hgvakc80604://safepay/?memo=支付成功&result=9000");
    Handed handed = Handed::NoneRunning;
    std::thread second([&] { handed = host::InstanceChannel(name).sendToRunning(url, 5000); });
    ASSERT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }, 5000));
    second.join();
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{url});
}

TEST_F(InstanceChannelTest, ARunningAppKeepsItsChannel) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    host::InstanceChannel another(name);
    EXPECT_FALSE(another.listen([](const QString&) {}));

    Handed handed = Handed::NoneRunning;
    std::thread second([&] {
        handed = host::InstanceChannel(name).sendToRunning(QStringLiteral("wx1://pay"), 5000);
    });
    ASSERT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }, 5000));
    second.join();
    EXPECT_EQ(handed, Handed::Taken);
}

// What reaches a running app over its socket: every whole line is an address; one past the cap
// is refused and the sender told so.
TEST_F(InstanceChannelTest, EveryLineIsReadAndATooLongOneIsRefused) {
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
         {"wx1://pay/?ret=0", "hgvakc80604://safepay/?resultStatus=9000"},
         "ok\nok\n"},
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
        ASSERT_TRUE(hosttest::waitFor([&] { return opened.size() == c.opened.size(); }, 5000));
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
    std::thread third([&] { handed = host::InstanceChannel(name).sendToRunning(next, 5000); });
    const bool openedNext = hosttest::waitFor([&] { return !opened.empty(); });
    third.join();
    ASSERT_TRUE(openedNext);
    EXPECT_EQ(handed, Handed::Taken);
    EXPECT_EQ(opened, std::vector<QString>{next});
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
