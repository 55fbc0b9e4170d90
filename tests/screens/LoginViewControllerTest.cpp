// Sign-in by SMS code, driven through taps and typing on the virtual clock against the fake
// back-end, and the nickname step of a first sign-in.
#include <gtest/gtest.h>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "src/app/AppDelegate.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesAccount.h"

namespace {

using fake::FakeAnswer;

// These routes are the keys under which the fake back-end counts requests and takes scripted
// answers, so they must match the paths the app calls.
constexpr const char* kSendCode = "passenger_v_1_2/user/sendCaptcha";
constexpr const char* kLogin = "passenger_v_1_2/user/login";
constexpr const char* kNickname = "passenger_v_1_2/user/addNickname";

const ui::Color kGreen = ui::Color::rgb(0.133, 0.659, 0.173);

// Starts every test with the sign-in screen presented over a home screen, inside a navigation
// controller of its own. The helpers walk the usual road from there, and tests that need another
// state leave it first.
class LoginViewControllerTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        home = std::make_shared<BaseViewController>();
        show(std::make_shared<BaseNavViewController>(home));
        login = std::make_shared<LoginViewController>();
        // The sign-in screen hands this controller on to the nickname step, where a test expects
        // to find it again.
        login->VC = home;
        home->presentViewController(std::make_shared<BaseNavViewController>(login), true);
        advance(1);
    }

    // A fatal assertion in a helper leaves only the helper, not the test that called it, so a
    // failure here is followed by further ones in the caller.
    void requestCode(const std::string& phone) {
        test::type(login->textTel, phone);
        test::tap(login->btnyz);
        ASSERT_TRUE(waitUntil([&] { return isShowing("验证码已发送"); }));
    }
    // The whole road: number, code from the back-end, the box, "确定", the answer.
    void signInWith(const std::string& phone, const std::string& code) {
        requestCode(phone);
        test::type(login->textyz, code);
        // Typing a code of several digits has enabled the button by now. A single digit would not
        // be enough.
        ASSERT_TRUE(login->btnOK->isEnabled());
        test::tap(login->btnOK);
        // The request is awaited before the answers, because waiting for answers also succeeds
        // when nothing has been sent.
        ASSERT_TRUE(waitUntil([&] { return backend.requestCount(kLogin) > 0; }));
        ASSERT_TRUE(waitForAnswers());
        advance(1);
    }
    bool flowIsOpen() const {
        return window->rootViewController()->presentedViewController() != nullptr;
    }

    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<LoginViewController> login;
};

TEST_F(LoginViewControllerTest, AppearingSignsOutAndTheBackButtonLeavesSignedOut) {
    signIn("张先生");
    auto again = std::make_shared<LoginViewController>();
    // The flow opened by the fixture is closed first, so that the sign-out seen below comes from
    // the second screen appearing.
    home->dismissViewController(false);
    advance(1);
    ASSERT_TRUE(ZRLoginDefault::onLogining());
    home->presentViewController(std::make_shared<BaseNavViewController>(again), true);
    advance(1);
    EXPECT_FALSE(ZRLoginDefault::onLogining());
    EXPECT_EQ(again->title(), "一键登录");
    again->backButtonClickedAction();
    advance(1);
    EXPECT_FALSE(flowIsOpen());
    EXPECT_FALSE(ZRLoginDefault::onLogining());
    EXPECT_EQ(ZRLoginDefault::currentUser(), nullptr);
}

TEST_F(LoginViewControllerTest, OkWakesOnTheKeystrokeAfterTheFirstCodeDigitAndStaysAwake) {
    EXPECT_FALSE(login->btnOK->isEnabled());
    test::type(login->textyz, "1");
    EXPECT_FALSE(login->btnOK->isEnabled());
    EXPECT_EQ(login->btnOK->backgroundColor(), ui::Color::grayColor());
    // The keystroke that enables the button may fall in either field; what counts is that the code
    // field already held a digit before it.
    test::type(login->textTel, "1");
    EXPECT_TRUE(login->btnOK->isEnabled());
    EXPECT_EQ(login->btnOK->backgroundColor(), kGreen);

    login->textyz->becomeFirstResponder();
    login->textyz->deleteBackward();
    EXPECT_EQ(login->textyz->text(), "");
    EXPECT_TRUE(login->btnOK->isEnabled());
    // The button stays enabled with an empty code field, so the tap handler has to check the input
    // itself and stop before any request.
    test::tap(login->btnOK);
    EXPECT_TRUE(isShowing("请输入正确的验证码或手机号"));
    EXPECT_EQ(backend.requestCount(kLogin), 0u);
}

TEST_F(LoginViewControllerTest, ElevenCharactersOfAnyKindPassBothButtons) {
    // The back-end turns every sign-in down, so the screen stays for the next number.
    backend.script(kLogin, FakeAnswer::json({{"flag", 0}, {"error", "用户名或验证码错误"}}));
    struct Case {
        const char* phone;
        bool accepted;
    };
    // Only the length decides: 10 and 12 characters are refused and 11 are taken, letters
    // included. The last row has 11 characters but 33 bytes in UTF-8, so counting bytes would
    // refuse it.
    const Case cases[] = {{"1380013800", false},
                          {"138001380000", false},
                          {"13800138000", true},
                          {"abcdefghijk", true},
                          {"一二三四五六七八九十壹", true}};
    for (const auto& c : cases) {
        login->textTel->setText(c.phone);
        login->textyz->setText("");
        // Two characters are typed because the second keystroke is the one that enables the
        // button. Setting the text directly, as above, does not stand in for typing.
        test::type(login->textyz, "12");
        backend.clearRequests();
        test::tap(login->btnOK);
        // Waiting even in the refused rows gives a wrongly sent request time to arrive before the
        // count is read.
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(backend.requestCount(kLogin), c.accepted ? 1u : 0u) << c.phone;
        EXPECT_EQ(isShowing("请输入正确的验证码或手机号"), !c.accepted) << c.phone;

        // An accepted row starts the countdown, which disables the code button for a minute.
        // Stopping it and enabling the button by hand gives every row a button that can be tapped.
        login->timer.stop();
        login->btnyz->setEnabled(true);
        test::tap(login->btnyz);
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(backend.requestCount(kSendCode), c.accepted ? 1u : 0u) << c.phone;
        EXPECT_EQ(isShowing("请输入正确的手机号"), !c.accepted) << c.phone;
        advance(3);  // the toasts go
    }
}

TEST_F(LoginViewControllerTest, TheAgreementGatesSignInOnly) {
    // The box starts out ticked, so one tap withdraws the agreement and the tap at the end gives
    // it back.
    test::tap(login->agreement->btn);
    EXPECT_FALSE(login->isSelect);
    EXPECT_FALSE(login->agreement->btn->isSelected());
    requestCode("13800138000");  // the code does not depend on the box
    test::type(login->textyz, "123456");
    test::tap(login->btnOK);
    EXPECT_TRUE(isShowing("请同意协议"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount(kLogin), 0u);
    test::tap(login->agreement->btn);
    EXPECT_TRUE(login->isSelect);
}

TEST_F(LoginViewControllerTest, TheCountdownRunsSixtySecondsAndResetsAtOnceOnFailure) {
    test::type(login->textTel, "13800138000");
    test::tap(login->btnyz);
    // Checked before any answer is awaited: the countdown starts with the tap, not with the
    // back-end's reply.
    EXPECT_EQ(login->btnyz->currentTitle(), "60秒后点击");
    EXPECT_FALSE(login->btnyz->isEnabled());
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kSendCode) > 0; }));
    const auto sent = backend.lastRequestTo(kSendCode);
    EXPECT_EQ(sent->field("phone"), "13800138000");
    EXPECT_EQ(sent->field("token").size(), 48u);
    ASSERT_TRUE(waitForAnswers());
    // The waits above must not use up countdown time, since exactly one second from here has to
    // bring 60 down to 59.
    advance(1);
    EXPECT_EQ(login->btnyz->currentTitle(), "59秒后点击");
    EXPECT_TRUE(isShowing("验证码已发送"));
    // 1 + 58 = 59 seconds have passed, which leaves 1 on the button. The sixtieth second restores
    // the title and stops the timer.
    advance(58);
    EXPECT_EQ(login->btnyz->currentTitle(), "1秒后点击");
    EXPECT_FALSE(login->btnyz->isEnabled());
    advance(1);
    EXPECT_EQ(login->btnyz->currentTitle(), "获取验证码");
    EXPECT_TRUE(login->btnyz->isEnabled());
    EXPECT_FALSE(login->timer.isRunning());

    // The answer is scripted for one request. A refusal has to release the button without the
    // 60-second wait.
    backend.scriptOnce(kSendCode, FakeAnswer::json({{"flag", 0}, {"error", "发送太频繁"}}));
    test::tap(login->btnyz);
    ASSERT_TRUE(waitFor([&] { return login->btnyz->isEnabled(); }));
    // No time passes here, so the title and the timer are checked at the moment of the failure.
    advance(0);
    EXPECT_EQ(login->btnyz->currentTitle(), "获取验证码");
    EXPECT_FALSE(login->timer.isRunning());
    EXPECT_TRUE(isShowing("发送太频繁"));
}

TEST_F(LoginViewControllerTest, TheCountdownOutlivesTheDismissedFlowSafely) {
    test::type(login->textTel, "13800138000");
    test::tap(login->btnyz);
    // A weak pointer watches the screen without keeping it alive. The fixture's own pointer has to
    // be reset as well, or the screen could not expire at the end.
    std::weak_ptr<LoginViewController> screen = login;
    login->backButtonClickedAction();
    login.reset();
    advance(1);
    ASSERT_FALSE(flowIsOpen());
    EXPECT_FALSE(screen.expired());  // the countdown still holds it
    waitFor([&] { return backend.requestCount(kSendCode) > 0; });
    ASSERT_TRUE(waitForAnswers());
    // One second has already gone by, so 60 more carry the countdown past its end. The timer then
    // lets go of the screen, and nothing else may hold it.
    advance(60);
    EXPECT_TRUE(screen.expired());
}

TEST_F(LoginViewControllerTest, APassengerWithANicknameIsSignedInAndTheFlowCloses) {
    signInWith(fake::kPhoneWithNickname, fake::kSandboxSmsCode);
    ASSERT_TRUE(ZRLoginDefault::onLogining());
    auto user = ZRLoginDefault::currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userName, fake::kNicknameOfThatPhone);
    EXPECT_EQ(user->userPhone, fake::kPhoneWithNickname);
    EXPECT_FALSE(flowIsOpen());

    const auto request = backend.lastRequestTo(kLogin);
    // The field named "decode" carries the push registration id.
    EXPECT_EQ(request->field("decode"), push->registrationId);
    EXPECT_EQ(request->field("valcode"), fake::kSandboxSmsCode);
    // Neither the code nor the login token reaches the log.
    EXPECT_TRUE(logContains(push->registrationId));
    EXPECT_FALSE(logContains(fake::kSandboxSmsCode));
    EXPECT_FALSE(logContains(user->token.value_or("no token")));
}

TEST_F(LoginViewControllerTest, AWrongCodeShowsTheServersText) {
    requestCode(fake::kPhoneWithNickname);
    advance(3);  // the box of the code request goes first: a view shows one box at a time
    test::type(login->textyz, "654321");
    test::tap(login->btnOK);
    ASSERT_TRUE(waitUntil([&] { return isShowing("用户名或验证码错误"); }));
    EXPECT_TRUE(flowIsOpen());
    EXPECT_FALSE(ZRLoginDefault::onLogining());
}

TEST_F(LoginViewControllerTest, APassengerWithoutANicknameGoesOnToTheNicknameStep) {
    signInWith(fake::kPhoneWithoutNickname, fake::kSandboxSmsCode);
    auto name = std::dynamic_pointer_cast<NameViewController>(topScreen());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->viewController, home);
    // The back-end accepted the code, but the passenger does not count as signed in until the
    // nickname has been accepted too.
    EXPECT_FALSE(ZRLoginDefault::onLogining());
    // No way back: the left slot holds two blank items.
    const auto& left = name->navigationItem().leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    // Both places hold the same item object, whereas the usual pair is a spacer and a back button.
    EXPECT_EQ(left[0], left[1]);
    auto blank = std::dynamic_pointer_cast<ui::Button>(left[0]->customView());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->currentImage(), nullptr);

    // An empty nickname is turned down on the screen itself, and the wait before the count gives a
    // stray request time to show up.
    test::tap(name->btnOK);
    EXPECT_TRUE(isShowing("请填入昵称"));
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount(kNickname), 0u);

    test::type(name->textName, "小王");
    test::tap(name->btnOK);
    ASSERT_TRUE(waitUntil([&] { return ZRLoginDefault::onLogining(); }));
    EXPECT_EQ(backend.lastRequestTo(kNickname)->field("nickname"), "小王");
    EXPECT_FALSE(flowIsOpen());
    // Restarting makes the user come from storage, so a name kept only in memory would not pass.
    restart();  // and it is stored
    auto user = ZRLoginDefault::currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userName, "小王");
}

TEST_F(LoginViewControllerTest, TheNicknamePageOfTheAccountReturnsToIt) {
    signIn("张先生");
    home->dismissViewController(false);
    advance(1);
    auto account = std::make_shared<BaseViewController>();
    auto nav = std::make_shared<BaseNavViewController>(account);
    show(nav);
    auto name = std::make_shared<NameViewController>();
    // The entity is set before the push, so the page edits the signed-in user instead of finishing
    // a first sign-in. That difference also gives it a working back button.
    name->entity = ZRLoginDefault::currentUser();
    nav->pushViewController(name, true);
    advance(1);
    const auto& left = name->navigationItem().leftBarButtonItems();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left[0], left[1]);  // the fixed space and the back button

    backend.scriptOnce(kNickname, FakeAnswer::json({{"flag", 0}, {"error", "昵称含有敏感词"}}));
    test::type(name->textName, "老张");
    test::tap(name->btnOK);
    ASSERT_TRUE(waitUntil([&] { return isShowing("昵称含有敏感词"); }));
    EXPECT_EQ(nav->topViewController(), name);
    EXPECT_EQ(ZRLoginDefault::currentUser()->userName, "老张");  // kept in memory, not stored

    // The scripted refusal was spent on the first attempt, so the same name is sent again without
    // retyping and is accepted. The page then returns to the account screen, and the restart shows
    // that the name is now stored.
    test::tap(name->btnOK);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == account; }));
    restart();
    EXPECT_EQ(ZRLoginDefault::currentUser()->userName, "老张");
}

}  // namespace
