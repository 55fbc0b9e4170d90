// The road from start-up to a signed-in home screen, and the re-sign-in alert of the home
// screen leading into the sign-in flow.
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "src/app/AppDelegate.h"
#include "src/app/GudeViewController.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/ride/HomePageViewController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/HomeScreen.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesAccount.h"

namespace {

using fake::FakeAnswer;

constexpr const char* kUserInfo = "passenger_v_1_2/user/getUserInfo";
constexpr const char* kSignedInElsewhere = "该帐号已在其他设备登录，请重新登录";

class StartupRoadTest : public test::ScreenTest {};

TEST_F(StartupRoadTest, TheReSignInAlertPresentsTheSignInFlow) {
    signIn("张先生");
    // The refusal is scripted before the home screen exists, so whichever request for the user's
    // details the screen makes will find it. Flag 0 comes with the text that the alert must show
    // word for word.
    backend.script(kUserInfo, FakeAnswer::json({{"flag", 0}, {"error", kSignedInElsewhere}}));
    auto home = HomePageViewController::create();
    show(BaseNavViewController::create(home));
    // The wait must succeed before back() below, which is undefined on an empty list.
    ASSERT_TRUE(waitUntil([] { return !ui::AlertView::visibleAlerts().empty(); }));
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title(), kSignedInElsewhere);
    EXPECT_EQ(alert->tag(), HomePageViewController::kLoginAlertTag);
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(0)));
    advance(1);
    auto login = std::dynamic_pointer_cast<LoginViewController>(topScreen());
    ASSERT_NE(login, nullptr);
    // The flow remembers the very home screen that opened it, compared here by pointer and not
    // just by type.
    EXPECT_EQ(login->VC, home);
    // signIn() had set the signed-in state, so finding it cleared shows that the alert's road also
    // ends the old sign-in.
    EXPECT_FALSE(ZRLoginDefault::onLogining());
}

TEST_F(StartupRoadTest, TheStartUpRegistersHowTheHomeScreenIsMade) {
    // An empty maker clears whatever an earlier test in the same process registered. A home screen
    // on top after launch() can then only come from the start-up's own registration.
    HomeScreen::setMaker({});
    launch();
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<HomePageViewController>(topScreen()), nullptr);
}

TEST_F(StartupRoadTest, FromStartUpToASignedInHomeAndBackAfterARestart) {
    launch();
    auto gude = std::dynamic_pointer_cast<GudeViewController>(window->rootViewController());
    ASSERT_NE(gude, nullptr);
    advance(1);
    auto home = std::dynamic_pointer_cast<HomePageViewController>(topScreen());
    ASSERT_NE(home, nullptr);  // nothing stored yet: straight on to the home screen

    // The launch advertisement, the home banners and the side menu's banner list all answered.
    ASSERT_TRUE(waitForRequests("passenger_v_1_2/index/advertising", 3));
    ASSERT_TRUE(waitForAnswers());
    ASSERT_TRUE(test::tap(home->bannerView->noBtn));  // the banner overlay first
    advance(1);
    const auto& right = home->navigationItem().rightBarButtonItems();
    ASSERT_FALSE(right.empty());
    auto signInButton = right.back()->customView();
    // The tag is checked before the tap, so a change in the order of the bar's items fails here
    // and not at some later screen.
    ASSERT_EQ(signInButton->tag(), 20);
    ASSERT_TRUE(test::tap(signInButton));
    advance(1);
    auto login = std::dynamic_pointer_cast<LoginViewController>(topScreen());
    ASSERT_NE(login, nullptr);

    // This number has no nickname yet, which is why the name screen follows the code instead of
    // the flow closing at once.
    test::type(login->textTel, fake::kPhoneWithoutNickname);
    test::tap(login->btnyz);
    // The code is typed only once the backend has counted the request for it, so the sign-in
    // cannot overtake the sending of the code.
    ASSERT_TRUE(
        waitUntil([&] { return backend.requestCount("passenger_v_1_2/user/sendCaptcha") > 0; }));
    test::type(login->textyz, fake::kSandboxSmsCode);
    test::tap(login->btnOK);
    ASSERT_TRUE(waitUntil(
        [&] { return std::dynamic_pointer_cast<NameViewController>(topScreen()) != nullptr; }));
    // The lambda above only tested the cast and dropped its result, so the screen is fetched again
    // here.
    auto name = std::dynamic_pointer_cast<NameViewController>(topScreen());
    test::type(name->textName, "小李");
    test::tap(name->btnOK);
    ASSERT_TRUE(waitUntil([&] { return ZRLoginDefault::onLogining(); }));
    // Pointer equality shows that the flow closed back onto the same home screen and did not build
    // a second one.
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(ZRLoginDefault::currentUser()->userName, "小李");

    // After the restart the user has to come from what was stored: name, phone and token are all
    // read again.
    restart();
    ASSERT_TRUE(ZRLoginDefault::onLogining());
    auto user = ZRLoginDefault::currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userName, "小李");
    EXPECT_EQ(user->userPhone, fake::kPhoneWithoutNickname);
    // value_or makes a missing token and an empty one fail alike.
    EXPECT_FALSE(user->token.value_or("").empty());
}

}  // namespace
