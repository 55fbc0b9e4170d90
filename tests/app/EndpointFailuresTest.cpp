// Every endpoint the app calls, answered badly by the fake back-end: refused, a 500, an HTML
// page, an empty body, JSON of the wrong shape, a body cut in the middle, 50 MB, and no answer
// until the time-out. The screen that asked says what went wrong, keeps working (its buttons
// answer, its timers go on) and nothing stored changes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "src/common/Hint.h"
#include "src/model/RecordFields.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/NetworkService.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "tests/support/HomeScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/FakeFault.h"
#include "tools/fake_backend/RoutesAccount.h"

namespace {

using fake::FakeFault;

class EndpointFailuresTest;

// The texts the request facade gives a screen for a failed request.
constexpr const char* kNoConnection = "链接服务器出错";
constexpr const char* kServerFault = "服务器异常，请稍候重试";
constexpr const char* kNotJson = "未知错误";

// One endpoint as a screen calls it.
struct Row {
    const char* name;  // for the test's name
    const char* path;
    // Shows the screen that asks, ready to ask.
    std::function<void(EndpointFailuresTest&)> reach;
    // Makes the screen send the request, as the passenger or the screen's own timer does.
    std::function<void(EndpointFailuresTest&)> ask;
    // The text the screen shows for the fault; empty when the screen carries on quietly (a
    // reshaped answer that still reads as a success).
    std::function<std::string(FakeFault)> message;
    // With the fault off: the screen asks again and does what it does with a good answer.
    std::function<void(EndpointFailuresTest&)> works;
    // Whether a good answer changes what is stored (a sign-in stores the passenger): then a
    // reshaped answer that the screen takes as good may change it too.
    bool answerIsStored = false;
    // Whether the screen puts what the passenger typed into the passenger in memory before it
    // asks (kept there, not stored, when the request fails).
    bool typedIntoMemory = false;
};

// What the facade gives for a fault that the answer's shape does not decide.
std::string facadeText(FakeFault fault) {
    switch (fault) {
        case FakeFault::Refused:
        case FakeFault::CutBody:
        case FakeFault::NoAnswer:
            return kNoConnection;
        case FakeFault::ServerError:
        case FakeFault::HugeBody:
            return kServerFault;
        case FakeFault::HtmlPage:
        case FakeFault::EmptyBody:
            return kNotJson;
        default:
            return "";
    }
}

const FakeFault kFaults[] = {
    FakeFault::Refused,          FakeFault::ServerError,   FakeFault::HtmlPage,
    FakeFault::EmptyBody,        FakeFault::NumbersAsText, FakeFault::NullValues,
    FakeFault::ArraysForObjects, FakeFault::CutBody,       FakeFault::HugeBody,
    FakeFault::NoAnswer,
};

class EndpointFailuresTest : public test::HomeScreenTest,
                             public ::testing::WithParamInterface<std::tuple<Row, FakeFault>> {
  public:
    // The rows act on the screens from outside the fixture.
    using HomeScreenTest::advance;
    using HomeScreenTest::closeBanners;
    using HomeScreenTest::home;
    using HomeScreenTest::isShowing;
    using HomeScreenTest::nav;
    using HomeScreenTest::pollOnce;
    using HomeScreenTest::settle;
    using HomeScreenTest::show;
    using HomeScreenTest::showHome;
    using HomeScreenTest::signIn;
    using HomeScreenTest::topScreen;

    // What must come through a failure unchanged: the stored defaults and the secrets...
    std::string stored() {
        defaults->synchronize();
        std::ifstream file(defaults->file(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const char* name : {"token", "YanZheng"}) text += secrets->secret(name).value_or("-");
        return text;
    }
    // ...and the passenger held in memory, which the next save writes.
    static std::string inMemory() {
        base::Json fields = base::Json::object();
        if (auto user = ZRLoginDefault::userInMemory())
            writeFields(*user, fields, ZRLoginEntity::fields(), &ZRLoginEntity::Field::stored);
        return base::jsonText(fields);
    }

    // Lets answers in without moving the virtual clock, until `done` or `seconds` of real time.
    bool within(const std::function<bool()>& done, double seconds = 10) {
        const bool ok = waitFor(done, seconds);
        window->layoutIfNeeded();
        return ok;
    }
    void pause(double seconds) {
        waitFor([] { return false; }, seconds);
    }

    // Log lines that hold `text`.
    std::size_t logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : logLines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<NameViewController> name;
};

// --- The sign-in screens ------------------------------------------------------------------

// The facade's texts for the faults, and a reshaped answer read as good (nothing to say).
std::string quietWhenReshaped(FakeFault fault) {
    return facadeText(fault);
}
// The same, but a reshaped answer cannot be used and is said to be unreadable.
std::string unreadableWhenReshaped(FakeFault fault) {
    const auto text = facadeText(fault);
    return text.empty() ? kNotJson : text;
}

void showLogin(EndpointFailuresTest& t) {
    auto root = std::make_shared<BaseViewController>();
    t.show(BaseNavViewController::create(root));
    t.login = std::make_shared<LoginViewController>();
    t.login->VC = root;
    root->presentViewController(BaseNavViewController::create(t.login), false);
    t.advance(1);
    test::type(t.login->textTel, fake::kPhoneWithNickname);
}

void askCode(EndpointFailuresTest& t) {
    test::tap(t.login->btnyz);
}

void signInWithCode(EndpointFailuresTest& t) {
    test::type(t.login->textyz, fake::kSandboxSmsCode);
    test::tap(t.login->btnOK);
}

// A plain screen in a navigation controller, with `screen` pushed over it.
void pushOverRoot(EndpointFailuresTest& t, const std::shared_ptr<ui::ViewController>& screen) {
    t.root = std::make_shared<BaseViewController>();
    t.nav = BaseNavViewController::create(t.root);
    t.show(t.nav);
    t.nav->pushViewController(screen, false);
    t.advance(1);
}

void showNickname(EndpointFailuresTest& t) {
    t.signIn("张先生");
    t.name = std::make_shared<NameViewController>();
    t.name->entity = ZRLoginDefault::currentUser();
    pushOverRoot(t, t.name);
}

void askNickname(EndpointFailuresTest& t) {
    t.name->textName->setText("");
    test::type(t.name->textName, "小王");
    test::tap(t.name->btnOK);
}

// The home poll goes on: the next tick asks again and its answer is taken in.
void homePollsOn(EndpointFailuresTest& t) {
    EXPECT_TRUE(t.home->isPolling());
    EXPECT_TRUE(t.within([&] { return !t.home->isUpdatingCarLocation; }));  // a tick's answer
    EXPECT_TRUE(t.pollOnce());
    EXPECT_FALSE(t.home->isUpdatingCarLocation);
}

const Row kRows[] = {
    {"SmsCode", Endpoints::kSendCaptcha, showLogin, askCode, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(61);  // a countdown started by a reshaped answer ends; the box has gone
         ASSERT_TRUE(t.login->btnyz->isEnabled()) << "the code button is awake again";
         askCode(t);
         ASSERT_TRUE(t.within([&] { return t.isShowing("验证码已发送"); }));
         EXPECT_FALSE(t.login->btnyz->isEnabled());
     }},
    {"SignIn", Endpoints::kLogin, showLogin, signInWithCode,
     [](FakeFault fault) {
         // Flat: arrays for objects change nothing in it.
         return fault == FakeFault::ArraysForObjects ? "" : unreadableWhenReshaped(fault);
     },
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (ZRLoginDefault::onLogining()) return;  // the good answer came through
         test::tap(t.login->btnOK);
         ASSERT_TRUE(t.within([] { return ZRLoginDefault::onLogining(); }));
         EXPECT_EQ(ZRLoginDefault::currentUser()->userName, fake::kNicknameOfThatPhone);
     },
     true},
    {"Nickname", Endpoints::kAddNickname, showNickname, askNickname, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.topScreen() == t.name) {
             askNickname(t);
             ASSERT_TRUE(t.within([&] { return t.topScreen() != t.name; }));
         }
         t.advance(1);
         EXPECT_EQ(t.topScreen(), t.root);
         EXPECT_EQ(ZRLoginDefault::currentUser()->userName, "小王");
     },
     true, true},
    {"NearbyCars", Endpoints::kNearbyCars,
     [](EndpointFailuresTest& t) {
         t.signIn();
         t.showHome();
         ASSERT_TRUE(t.closeBanners());
     },
     [](EndpointFailuresTest& t) { t.advance(HomePageViewController::kPollSeconds); },
     quietWhenReshaped, homePollsOn},
    {"PassengerRefresh", Endpoints::kUserInfo,
     [](EndpointFailuresTest& t) { t.signIn(fake::kNicknameOfThatPhone); },
     [](EndpointFailuresTest& t) { t.showHome(); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         // An answer without the passenger's details leaves the ones in memory as they were.
         EXPECT_EQ(ZRLoginDefault::currentUser()->userName, fake::kNicknameOfThatPhone);
         // Coming back to the home screen refreshes the passenger again.
         const auto asked = t.backend.requestCount(Endpoints::kUserInfo);
         t.nav->pushViewController(std::make_shared<BaseViewController>(), false);
         t.advance(1);
         t.nav->popViewController(false);
         t.advance(1);
         EXPECT_TRUE(
             t.within([&] { return t.backend.requestCount(Endpoints::kUserInfo) > asked; }));
         homePollsOn(t);
     },
     true},
    // Signed out, so that the home screen asks for nothing else on loading.
    {"HomeBanners", Endpoints::kAdvertising, [](EndpointFailuresTest&) {},
     [](EndpointFailuresTest& t) { t.showHome(); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.home->bannerView->noBtn && test::isShown(t.home->bannerView->noBtn))
             test::tap(t.home->bannerView->noBtn);
         homePollsOn(t);
     }},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Row, FakeFault>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           fake::faultName(std::get<1>(info.param));
}

TEST_P(EndpointFailuresTest, TheScreenSaysSoKeepsWorkingAndLosesNothing) {
    const auto& [row, fault] = GetParam();
    row.reach(*this);
    pause(0.2);  // the answers to what the screen asked for on its own
    settle();
    const auto before = stored();
    const auto memoryBefore = inMemory();
    const auto asked = backend.requestCount(row.path);
    backend.setFault(row.path, fault);
    if (fault == FakeFault::NoAnswer) NetworkService::sharedService().setTimeoutSeconds(1);
    const auto text = row.message(fault);
    const auto loggedBefore = logged(text);
    row.ask(*this);
    if (!text.empty()) {
        // The toast leaves out the failures a poll would repeat every few seconds: they go to
        // the log only.
        EXPECT_TRUE(within([&] {
            return isShowing(text) || (Hint::isDropped(text) && logged(text) > loggedBefore);
        })) << "no \""
            << text << "\"\n"
            << testing::PrintToString(logLines());
    } else {
        EXPECT_TRUE(within([&] { return backend.requestCount(row.path) > asked; }));
        pause(0.2);
    }
    NetworkService::sharedService().setTimeoutSeconds(0);
    backend.setFault(row.path, FakeFault::None);
    if (!text.empty() || !row.answerIsStored) {
        EXPECT_EQ(stored(), before);
        if (!row.typedIntoMemory) {
            EXPECT_EQ(inMemory(), memoryBefore);
        }
    }
    row.works(*this);
}

INSTANTIATE_TEST_SUITE_P(Endpoints, EndpointFailuresTest,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::ValuesIn(kFaults)),
                         caseName);

}  // namespace
