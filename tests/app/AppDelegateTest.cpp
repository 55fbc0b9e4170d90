// Start-up order, and what the app delegate makes of what arrives from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Settings.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/MapServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/WebView.h"
#include "src/app/AppDelegate.h"
#include "src/app/GudeViewController.h"
#include "tests/support/ScreenTest.h"

namespace {

// The observer appends to posted, userInfos and objects together, so one index means the same post
// in all three.
class AppDelegateTest : public test::ScreenTest {
  protected:
    // Every post of the four notifications, in order.
    void recordNotifications() {
        // Tests call this after launch(), so what is recorded comes from the events they deliver
        // and not from start-up. The callbacks capture this, and the returned observations are
        // kept as a member of the fixture.
        for (const char* name : {kCarHaveOrderNotification, kVIPCarDidUpdatedNotification,
                                 kWeixinPaySuccessedNotification, kWeixinPayFailedNotification})
            observations.push_back(base::NotificationCenter::defaultCenter().observe(
                name, [this](const base::Notification& n) {
                    posted.push_back(n.name);
                    userInfos.push_back(n.userInfo);
                    objects.push_back(n.object);
                }));
    }
    std::vector<base::NotificationCenter::Observation> observations;
    std::vector<std::string> posted;
    std::vector<base::Json> userInfos;
    std::vector<std::shared_ptr<void>> objects;
};

// Order cannot be read from the end state, so a hook in the push library's setup looks at the app
// half-way through the launch. The remaining checks are made once the launch is over.
TEST_F(AppDelegateTest, StartsInOrder) {
    bool soundBeforeSetup = false;
    bool advertisementBeforeSetup = false;
    // Has to be in place before launch(), which is what triggers it. At that moment one sound must
    // have been played and the advertisement must already be the window's root.
    push->onSetup = [&] {
        soundBeforeSetup = sound->played.size() == 1;
        advertisementBeforeSetup =
            std::dynamic_pointer_cast<GudeViewController>(window->rootViewController()) != nullptr;
    };
    launch({{"launch", "by hand"}});

    ASSERT_EQ(sound->created.size(), 1u);
    EXPECT_NE(sound->created[0].find("order72830.mp3"), std::string::npos);
    EXPECT_TRUE(soundBeforeSetup);
    EXPECT_TRUE(advertisementBeforeSetup);
    EXPECT_EQ(sdk::Analytics::appKey(), base::Settings::shared().text("analyticsKey"));
    EXPECT_EQ(sdk::MapServices::sharedServices().apiKey(), base::Settings::shared().text("mapKey"));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(),
              ui::Application::StatusBarStyle::LightContent);
    // Comparing the whole list fixes the order, registration before setup, and also that each call
    // is made once.
    EXPECT_EQ(push->calls,
              (std::vector<std::string>{"registerForRemoteNotificationTypes", "setupWithOption"}));
    EXPECT_EQ(push->registeredTypes, std::vector<unsigned>{7});
    EXPECT_EQ(push->setupOptions.at(0)["launch"], "by hand");
    EXPECT_EQ(wechat->registeredIds,
              std::vector<std::string>{base::Settings::shared().text("wechatAppId")});
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    sound->finishPlays();
    EXPECT_TRUE(logContains("播放完成..."));
}

TEST_F(AppDelegateTest, AfterStartUpAPagesAlertIsANativeAlert) {
    launch();
    auto web = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(web);
    auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    ASSERT_NE(engine, nullptr);
    engine->scriptAlert("充值成功");
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "充值成功");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    // The alert is dismissed before the web view goes, so that none is left in the static list
    // that visibleAlerts() reads.
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    web->removeFromSuperview();
}

TEST_F(AppDelegateTest, AnEmptyMapKeyIsToldButStartUpGoesOn) {
    // Copies all the settings and blanks one key, so the rest of start-up runs with its usual
    // values. The copy must become the shared settings before the launch reads them.
    auto values = base::Settings::shared().all();
    values["mapKey"] = "";
    base::Settings::setShared(std::make_shared<base::Settings>(values));
    // As in the host: the delegate makes its own window.
    ui::Application::sharedApplication().launch(delegate, base::Json::object());
    // The fixture's window is pointed at the delegate's own, so that the checks below look at the
    // window the launch made.
    window = delegate->window();
    ASSERT_NE(window, nullptr);
    advance(0);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "apiKey为空，请检查key是否正确设置。");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    EXPECT_TRUE(std::dynamic_pointer_cast<GudeViewController>(window->rootViewController()));
    // Push setup was still reached, so the empty key stops neither the advertisement nor the later
    // steps.
    EXPECT_EQ(push->setupOptions.size(), 1u);
}

TEST_F(AppDelegateTest, PushMessagesBecomeTheTwoNotifications) {
    launch();
    launch();  // a second launch call must not observe the messages twice
    recordNotifications();
    const base::Json driver = {{"date", {{"name", "王师傅"}, {"phone", "13900000000"}}}};
    // The message's title decides: these first two each map to a notification, while the unknown
    // title and the empty one with null content post nothing.
    push->deliver("司机信息-->乘客", driver);
    push->deliver("路程金额-->乘客", {{"data", {{"sum", "23.50"}}}});
    push->deliver("系统消息", {{"date", "x"}});
    push->deliver("", nullptr);
    // Had the second launch added another observer, each name would appear twice. It is an ASSERT
    // because the lines below index into the recorded lists.
    ASSERT_EQ(posted, (std::vector<std::string>{"CarHaveOrder", "VIPCarDidUpdated"}));
    // The content is passed on whole as userInfo, whatever its keys are.
    EXPECT_EQ(userInfos[0], driver);
    EXPECT_EQ(userInfos[1]["data"]["sum"], "23.50");
    EXPECT_EQ(objects[0].get(), static_cast<void*>(delegate.get()));
}

// Which pay responses count for a payment under way: tests/payment/PaymentReturnTest.cpp.
TEST_F(AppDelegateTest, WeChatResponsesGoToTheLibraryAndNoneCountsWithoutAPayment) {
    launch();
    recordNotifications();
    const std::string appId = base::Settings::shared().text("wechatAppId");
    auto& app = ui::Application::sharedApplication();
    // True means that the library took the address as a response, not that a payment succeeded:
    // with no payment under way, results 0 and -2 are both logged as ignored and nothing is
    // posted. The oauth address is accepted too, although it is no pay result.
    EXPECT_TRUE(app.openURLOnApp(appId + "://pay/?ret=0"));
    EXPECT_TRUE(app.openURLOnApp(appId + "://pay/?ret=-2&errStr=cancel"));
    EXPECT_TRUE(app.openURLOnApp(appId + "://oauth?code=1&ret=0"));
    EXPECT_FALSE(app.openURLOnApp(appId + "://pay/"));  // not a response: the library says no
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(logContains("WeChat Pay result 0 ignored"));
    EXPECT_TRUE(logContains("WeChat Pay result -2 ignored"));
    // All four addresses reached the library, including the one it turned down.
    EXPECT_EQ(wechat->handledUrls.size(), 4u);
}

TEST_F(AppDelegateTest, AlipayReturnsGoToTheLibraryAndOtherAddressesAreAccepted) {
    launch();
    auto& app = ui::Application::sharedApplication();
    // The "safepay" address is handed to the Alipay library, and its result is logged as JSON,
    // which is the form the log check looks for.
    EXPECT_TRUE(app.openURLOnApp("hgvakc80604://safepay/?resultStatus=9000&memo=&result=ok"));
    ASSERT_EQ(alipay->processedUrls.size(), 1u);
    EXPECT_TRUE(logContains("\"resultStatus\":\"9000\""));
    // An address that belongs to neither library is still answered with true, whether it comes
    // through the application or straight to the delegate. The counts below show that neither
    // library was given it.
    EXPECT_TRUE(app.openURLOnApp("someapp://anything"));
    EXPECT_TRUE(delegate->handleOpenURL("someapp://anything"));
    EXPECT_EQ(alipay->processedUrls.size(), 1u);
    EXPECT_TRUE(wechat->handledUrls.empty());
}

// Text decoded from outside need not be valid UTF-8; the app logs it with the broken bytes
// replaced and goes on.
TEST_F(AppDelegateTest, BrokenUtf8FromOutsideIsLoggedAndNothingStops) {
    launch();
    auto& app = ui::Application::sharedApplication();
    // The bytes 0xff and 0xfe do not occur in valid UTF-8, so each of them has to be replaced.
    const std::string broken = "\xff\xfe";
    struct Case {
        const char* what;
        std::function<void()> deliver;
        const char* logged;
    };
    // The expected "\xef\xbf\xbd" is U+FFFD, the replacement character, in UTF-8. In the payment
    // return "%ff" decodes to a lone 0xff, so memo is logged as that one character; "%c3%28" is a
    // lead byte followed by "(", which cannot continue it.
    const Case cases[] = {
        {"a payment return",
         [&] {
             app.openURLOnApp("hgvakc80604://safepay/?resultStatus=9000&memo=%ff&result=%c3%28");
         },
         "\"memo\":\"\xef\xbf\xbd\""},
        {"a push message",
         [&] {
             push->deliver(broken, {{"k", broken}});
         },
         "\xef\xbf\xbd"},
        {"a remote notification",
         [&] {
             app.receiveRemoteNotification({{"aps", {{"alert", broken}}}});
         },
         "\"alert\":\"\xef\xbf\xbd"},
        {"a background notification",
         [&] {
             app.receiveRemoteNotification({{"aps", {{"alert", broken}}}}, [](int) {});
         },
         "\"alert\":\"\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        // The log keeps growing from case to case, so the search starts at the lines added by this
        // one. The last two cases expect the same text, and without the mark the third would
        // satisfy the fourth.
        const auto before = logLines().size();
        EXPECT_NO_THROW(c.deliver()) << c.what;
        const auto lines = logLines();
        const bool logged = std::any_of(
            lines.begin() + static_cast<long>(before), lines.end(),
            [&](const std::string& line) { return line.find(c.logged) != std::string::npos; });
        EXPECT_TRUE(logged) << c.what;
    }
}

TEST_F(AppDelegateTest, BackgroundNotificationSetsTheBadgeAndFinishesTheFetchOnce) {
    launch();
    auto& app = ui::Application::sharedApplication();
    struct Case {
        base::Json userInfo;
        long badge;
    };
    // The badge becomes the number in "aps" less one: 3 gives 2, and the text "5" is read as a
    // number and gives 4. A missing badge, an "aps" that is not an object, or a message that is an
    // array counts as 0 and gives -1.
    const Case cases[] = {
        {{{"aps", {{"badge", 3}}}}, 2},     {{{"aps", {{"badge", "5"}}}}, 4},
        {{{"aps", {{"alert", "hi"}}}}, -1}, {{{"aps", "broken"}}, -1},
        {base::Json::array(), -1},
    };
    for (const auto& c : cases) {
        std::vector<int> results;
        app.receiveRemoteNotification(c.userInfo, [&](int result) { results.push_back(result); });
        EXPECT_EQ(app.applicationIconBadgeNumber(), c.badge) << c.userInfo.dump();
        // Comparing with a one-element list checks two things: the completion handler ran exactly
        // once, and it was given 0. Broken messages must finish the fetch too.
        EXPECT_EQ(results, std::vector<int>{0}) << c.userInfo.dump();
    }
    // Every case was also passed to the push library, the malformed ones included.
    EXPECT_EQ(push->remoteNotifications.size(), std::size(cases));

    app.receiveRemoteNotification({{"aps", {{"badge", 9}}}});  // the foreground kind: no badge
    EXPECT_EQ(push->remoteNotifications.size(), std::size(cases) + 1);
    // Still -1 from the last case of the loop; had this message been counted, its 9 would have
    // made the badge 8.
    EXPECT_EQ(app.applicationIconBadgeNumber(), -1);

    // The token's bytes must arrive at the push library unchanged and in order.
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(app, {0xde, 0xad});
    EXPECT_EQ(push->deviceTokens, std::vector<base::Bytes>{base::Bytes({0xde, 0xad})});
}

}  // namespace
