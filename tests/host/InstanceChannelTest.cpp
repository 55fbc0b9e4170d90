#include "host/InstanceChannel.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <thread>

#include "tests/host/HostTestSupport.h"

namespace {

QString uniqueName() {
    return QStringLiteral("taxi-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
}

TEST(InstanceChannelTest, NothingRunningMeansTheFirstStartKeepsTheAddress) {
    host::InstanceChannel second(uniqueName());
    EXPECT_FALSE(second.sendToRunning(QStringLiteral("hgvakc80604://safepay/?result=1"), 200));
}

// The second start sends from a worker thread here only because the test is both apps at once.
TEST(InstanceChannelTest, SecondStartHandsItsAddressToTheRunningApp) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));

    const QString url = QStringLiteral("hgvakc80604://safepay/?memo=支付成功&result=9000");
    bool sent = false;
    std::thread second([&] { sent = host::InstanceChannel(name).sendToRunning(url, 5000); });
    ASSERT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }, 5000));
    second.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(opened, std::vector<QString>{url});
}

TEST(InstanceChannelTest, ARunningAppKeepsItsChannel) {
    const QString name = uniqueName();
    host::InstanceChannel running(name);
    std::vector<QString> opened;
    ASSERT_TRUE(running.listen([&](const QString& url) { opened.push_back(url); }));
    host::InstanceChannel another(name);
    EXPECT_FALSE(another.listen([](const QString&) {}));

    bool sent = false;
    std::thread second([&] {
        sent = host::InstanceChannel(name).sendToRunning(QStringLiteral("wx1://pay"), 5000);
    });
    ASSERT_TRUE(hosttest::waitFor([&] { return !opened.empty(); }, 5000));
    second.join();
    EXPECT_TRUE(sent);
}

}  // namespace
