// A flood of pushes leaves lines out of the log; an address that the single-instance channel
// refuses is never one of them, on either side.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QUuid>
#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/InstanceChannel.h"
#include "platform/base/Log.h"
#include "tests/host/HostTestSupport.h"
#include "tests/support/LogFlood.h"

namespace {

TEST(RefusedAddressLogTest, ARefusedAddressIsLoggedWhateverFloodsTheLog) {
    std::mutex mutex;
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    const auto logContains = [&](const std::string& text) {
        std::lock_guard lock(mutex);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != line.npos; });
    };
    const QString name =
        QStringLiteral("taxi-passenger-test/") + QUuid::createUuid().toString(QUuid::Id128);
    host::InstanceChannel running(name);
    ASSERT_TRUE(running.listen([](const QString&) {}));
    {
        const test::LogFlood flood;
        base::log("a plain line");
        ASSERT_FALSE(logContains("a plain line")) << "the flood leaves plain lines out";

        // A later start with an address too long for the channel drops it.
        const QString tooLong = QStringLiteral("hgvakc80604://safepay/?memo=") +
                                QString(host::InstanceChannel::kMaxUrlBytes, QLatin1Char('a'));
        std::thread([&] { host::InstanceChannel(name).sendToRunning(tooLong, 5000); }).join();
        EXPECT_TRUE(logContains("cannot be handed to the running app; dropped"));

        // The running app refuses a line past the cap from a peer that sends it anyway.
        QByteArray answer;
        std::thread peer([&] {
            QLocalSocket socket;
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            socket.connectToServer(name);
            if (!socket.waitForConnected(5000)) return;
            socket.write(tooLong.toUtf8() + '\n');
            socket.waitForBytesWritten(5000);
            while (!answer.endsWith('\n') && socket.waitForReadyRead(5000))
                answer += socket.readAll();
        });
        hosttest::waitFor([&] { return logContains("from a later start; refused"); }, 5000);
        peer.join();
        EXPECT_EQ(answer, "refused\n");
        EXPECT_TRUE(logContains("from a later start; refused"));
    }
    base::Log::setSink(nullptr);
}

}  // namespace
