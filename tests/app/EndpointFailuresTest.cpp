// Every endpoint the app calls, answered badly by the fake back-end: refused, a 500, an HTML
// page, an empty body, JSON of the wrong shape, a body cut in the middle, 50 MB, and no answer
// until the time-out. The screen that asked says what went wrong, keeps working (its buttons
// answer, its timers go on) and nothing stored changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/account/TravelRecordViewController.h"
#include "src/app/GudeViewController.h"
#include "src/common/Hint.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/RecordFields.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/NetworkService.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/TaxiAttachInfoView.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "src/screens/KWBBackLoadView.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "src/trip/WaitingForReplyHeaderView.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/support/HomeScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/FakeFault.h"
#include "tools/fake_backend/RoutesAccount.h"
#include "tools/fake_backend/RoutesTrip.h"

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

// The rows whose request the passenger starts with a tap (a call, a cancel, a payment, a save).
const std::set<std::string_view> kAskedByATap = {
    "Call",        "WaitingCallAgain", "WaitingCancel", "DriverFinish",  "PayBalance",
    "PayUnionPay", "PayCash",          "RecordPayInfo", "TopUpUnionPay", "SaveAddress"};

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
    using HomeScreenTest::alertTitled;
    using HomeScreenTest::closeBanners;
    using HomeScreenTest::home;
    using HomeScreenTest::isShowing;
    using HomeScreenTest::nav;
    using HomeScreenTest::place;
    using HomeScreenTest::pollOnce;
    using HomeScreenTest::search;
    using HomeScreenTest::searches;
    using HomeScreenTest::settle;
    using HomeScreenTest::show;
    using HomeScreenTest::showHome;
    using HomeScreenTest::signIn;
    using HomeScreenTest::tapAlert;
    using HomeScreenTest::topScreen;
    using HomeScreenTest::unionPay;

    // What must come through a failure unchanged: the stored defaults and the secrets...
    std::string stored() {
        defaults->synchronize();
        std::ifstream file(defaults->location().path(), std::ios::binary);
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

    // Log lines that hold `text`.
    std::size_t logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : logLines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    // The custom view of the screen's right bar item.
    static std::shared_ptr<ui::View> rightButton(const std::shared_ptr<ui::ViewController>& vc) {
        const auto& items = vc->navigationItem().rightBarButtonItems();
        return items.empty() ? nullptr : items.front()->customView();
    }
    template <class Screen>
    bool isOnTop() const {
        return std::dynamic_pointer_cast<Screen>(topScreen()) != nullptr;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<NameViewController> name;
    std::shared_ptr<fake::TripLife> life;
    std::shared_ptr<WaitingForReplyViewController> waiting;
    std::shared_ptr<WaitingOnTheTrainViewController> driver;
    std::shared_ptr<PayViewController> pay;
    std::shared_ptr<InfoConfirmationViewController> confirmation;
    std::shared_ptr<SheZhiAddressViewController> setter;
    std::shared_ptr<RechargeViewController> topUp;
    std::shared_ptr<GudeViewController> launchAd;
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

// --- The trip -----------------------------------------------------------------------------

// A signed-in passenger's order "1001" of `type` on the fake back-end, whose order life moves
// only when a row says so.
void startTrip(EndpointFailuresTest& t, const char* type = "0") {
    t.life = fake::TripLife::of(t.backend);
    t.life->setAutomatic(false);
    fake::FakeRequest call;
    call.fields = {{"type", type}, {"start_lat", "30.5"}, {"start_lon", "114.25"}};
    t.backend.handlerFor(Endpoints::kCallCar)(call);
    t.signIn();
}

void showWaiting(EndpointFailuresTest& t) {
    startTrip(t);
    t.waiting = WaitingForReplyViewController::create();
    t.waiting->carType = 0;
    t.waiting->orderId = "1001";
    t.waiting->xiaofei = "10";
    t.waiting->maxNoticedDriverCount = 5;
    t.waiting->startAddress = std::make_shared<MapModel>();
    t.waiting->startAddress->mName = "青澜大厦";
    t.waiting->dictioanry = std::make_shared<base::Json>(base::Json{{"type", "0"},
                                                                    {"uid", "25"},
                                                                    {"start_lat", "30.5775"},
                                                                    {"tip", "10"},
                                                                    {"token", "the-first-token"}});
    pushOverRoot(t, t.waiting);
}

// The waiting screen's clock ticks on and its poll asks again, after the order it has.
void waitingGoesOn(EndpointFailuresTest& t) {
    ASSERT_EQ(t.topScreen(), t.waiting);
    EXPECT_TRUE(t.waiting->isPolling());
    EXPECT_TRUE(t.waiting->headView->isTimerRunning());
    EXPECT_FALSE(t.waiting->HUD() && t.waiting->HUD()->isShowing());
    EXPECT_EQ(t.waiting->orderId, t.life->lastOrderId());
    const auto clock = t.waiting->headView->time();
    t.backend.clearRequests();
    t.advance(WaitingForReplyViewController::kPollSeconds);
    EXPECT_EQ(t.waiting->headView->time(), clock + 2);
    // A tick's poll from before may still be on its way and arrive after this one.
    EXPECT_TRUE(t.within([&] {
        const auto polls = t.backend.requestsTo(Endpoints::kOrderState);
        return std::any_of(polls.begin(), polls.end(), [&](const fake::FakeRequest& poll) {
            return poll.field("oid") == t.waiting->orderId;
        });
    }));
}

void changeTip(EndpointFailuresTest& t, const char* tip) {
    t.waiting->taxiAttachInfoView->setCurrentTip(tip);
}

void cancelWaiting(EndpointFailuresTest& t) {
    ASSERT_TRUE(test::tap(EndpointFailuresTest::rightButton(t.waiting)));
    ASSERT_TRUE(t.tapAlert("取消订单", 1));
}

void showDriver(EndpointFailuresTest& t, long carType) {
    t.driver = WaitingOnTheTrainViewController::create();
    t.driver->setOrderId("1001");
    t.driver->carType = carType;
    t.driver->xiaofei = 5;
    t.driver->hasSingleEntity = DriverHasSingleEntity::transfromToEntityWithDictionary(
        {{"phone", "13900000000"}, {"name", "王师傅"}, {"license_plate", "京A12345"}});
    t.driver->startAddress = std::make_shared<MapModel>();
    t.driver->startAddress->mLatitude = 30.5f;
    t.driver->startAddress->mLongitude = 114.25f;
    pushOverRoot(t, t.driver);
}

// One tick of the driver screen, its position answer taken in.
bool driverTick(EndpointFailuresTest& t) {
    const auto positions = t.backend.requestCount(Endpoints::kDriverPosition);
    t.advance(WaitingOnTheTrainViewController::kTickSeconds);
    const bool answered = t.waitForRequests(Endpoints::kDriverPosition, positions + 1);
    EXPECT_TRUE(t.waitForAnswers());
    t.settle();
    return answered;
}

// A VIP car under way: every tick asks for the running fare too.
void showStartedVipCar(EndpointFailuresTest& t) {
    startTrip(t, "1");
    t.life->takeOrder("1001", false);
    t.life->startTrip("1001");
    showDriver(t, 1);
    ASSERT_TRUE(driverTick(t));
    ASSERT_TRUE(t.driver->didVIPCarStarted);
}

void driverTicksOn(EndpointFailuresTest& t) {
    ASSERT_EQ(t.topScreen(), t.driver);
    EXPECT_TRUE(t.driver->isTicking());
    EXPECT_TRUE(driverTick(t));
}

// --- Paying -------------------------------------------------------------------------------

// Order "1001" as the driver screen hands it on: the driver, and the finish answer with the
// coupon rule and one voucher.
base::Json orderToPay(int carType) {
    const base::Json info = {
        {"flag", 1},
        {"likemoney",
         base::Json::array({{{"name", "满20减5"}, {"id", "7"}, {"denomination", "5"}}})},
        {"coupons_standard", "10"},
        {"coupons_version", "1"}};
    const std::string bytes = base::jsonText(info);
    return {{"orderId", "1001"},
            {"driver", {{"phone", "13900000000"}, {"name", "王师傅"}, {"type", carType}}},
            {"info", base::Json::binary(base::Bytes(bytes.begin(), bytes.end()))}};
}

void signInWithMoney(EndpointFailuresTest& t) {
    t.signIn();
    auto user = ZRLoginDefault::currentUser();
    user->userFreeMoney = NumberValue(std::string("100.50"));
    user->Preferentialvolume = NumberValue(std::string("10"));
}

void pushPay(EndpointFailuresTest& t, int carType) {
    t.pay = PayViewController::create();
    t.pay->setOrderObject(orderToPay(carType));
    t.nav->pushViewController(t.pay, false);
    t.advance(1);
}

void showPay(EndpointFailuresTest& t, int carType) {
    signInWithMoney(t);
    pushOverRoot(t, std::make_shared<BaseViewController>());
    pushPay(t, carType);
    EXPECT_TRUE(t.waitForAnswers());  // the discounts
    t.pay->textF->setText("25");
}

// Chooses a payment row (0 balance, 3 UnionPay) and taps OK.
void payWith(EndpointFailuresTest& t, int row) {
    test::select(t.pay->table, row, 2);
    t.settle();
    test::tap(t.pay->okButton);
    t.settle();
}

void payWithBalance(EndpointFailuresTest& t) {
    payWith(t, 0);
    ASSERT_TRUE(t.tapAlert("是否确定使用余额支付", 1));
}

void payCash(EndpointFailuresTest& t) {
    ASSERT_TRUE(test::tap(EndpointFailuresTest::rightButton(t.pay)));
    ASSERT_TRUE(t.tapAlert("提示", 1));
}

// The payment page is there and takes a payment again; `pay` pays and `paid` tells.
void paysAgain(EndpointFailuresTest& t, const std::function<void(EndpointFailuresTest&)>& pay,
               const std::function<bool()>& paid) {
    t.advance(3);
    if (paid()) return;  // a reshaped answer that read as paid
    ASSERT_EQ(t.topScreen(), t.pay);
    EXPECT_FALSE(t.pay->isPaying());
    pay(t);
    // A cut answer was the server's own: the order was paid, and the server says so now.
    EXPECT_TRUE(t.within([&] { return paid() || t.isShowing("订单已支付"); }));
}

// --- Booking and the account ----------------------------------------------------------------

void showConfirmation(EndpointFailuresTest& t, int carType) {
    t.signIn();
    t.confirmation = std::make_shared<InfoConfirmationViewController>();
    t.confirmation->carType = carType;
    t.confirmation->headerArray->push_back(
        EndpointFailuresTest::place("人民政府", 30.5f, 114.2978f));
    t.confirmation->headerArray->push_back(
        EndpointFailuresTest::place("青澜市火车站", 30.5868f, 114.3187f));
    pushOverRoot(t, t.confirmation);
}

// Answers the route the confirmation planned on appearing.
void answerRoute(EndpointFailuresTest& t) {
    for (const auto& client : t.searches->clients) {
        if (client->routes.empty()) continue;
        sdk::DrivingRouteResponse r;
        r.route.emplace();
        r.route->paths.push_back({5000, 900, 2, {}});
        client->answer(client->routes.back(), r);
    }
}

void callFromConfirmation(EndpointFailuresTest& t) {
    ASSERT_TRUE(test::tap(t.confirmation->btnCalltaxi));
}

void showSetter(EndpointFailuresTest& t) {
    t.signIn();
    ZRLoginDefault::currentUser()->userLocation = "青澜市";
    t.setter = std::make_shared<SheZhiAddressViewController>();
    t.setter->type = 0;
    pushOverRoot(t, t.setter);
    ASSERT_TRUE(test::type(t.setter->searchTextField, "青澜"));
    sdk::PlaceSearchResponse found;
    for (const char* name : {"青澜站", "青澜广场"}) {
        sdk::MapSearchPlace p;
        p.name = name;
        p.address = "解放路1号";
        p.city = "青澜市";
        p.location = {30.5, 114.25};
        found.pois.push_back(p);
    }
    auto client = t.search();
    ASSERT_TRUE(client && !client->keywordSearches.empty());
    client->answer(client->keywordSearches.back(), found);
    t.settle();
}

void showTopUp(EndpointFailuresTest& t) {
    t.signIn();
    t.topUp = std::make_shared<RechargeViewController>();
    t.topUp->setMoney(50);
    t.topUp->setGiftmoney(0);
    pushOverRoot(t, t.topUp);
    ASSERT_TRUE(test::tap(t.topUp->rows[2]));  // UnionPay
}

// The top-up asks through the short request, which words its failures its own way.
std::string topUpText(FakeFault fault) {
    switch (fault) {
        case FakeFault::Refused:
        case FakeFault::CutBody:
            return "未能连接到服务器。";
        case FakeFault::NoAnswer:
            return "请求超时。";
        case FakeFault::ServerError:
        case FakeFault::HugeBody:
            return "获取数据失败请重试";
        case FakeFault::HtmlPage:
        case FakeFault::EmptyBody:
            return kNotJson;
        default:
            return "";
    }
}

// The launch advertisement of a start after one that stored its image: it waits for the
// answer's time, or for the skip button.
void showLaunchAd(EndpointFailuresTest& t) {
    const auto png = ui::Image::filled(ui::Color::rgb(1, 0, 0))->encodePNG();
    base::UserDefaults::standard().setData(HTTPRequestManager::kLaunchImageKey, png);
    t.launchAd = std::make_shared<GudeViewController>();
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
    {"WaitingPoll", Endpoints::kOrderState, showWaiting,
     [](EndpointFailuresTest& t) { t.advance(WaitingForReplyViewController::kPollSeconds); },
     // No driver yet, or no answer: the next tick asks again without a word.
     [](FakeFault) { return std::string(); },
     [](EndpointFailuresTest& t) {
         waitingGoesOn(t);
         t.life->takeOrder("1001", false);
         t.advance(WaitingForReplyViewController::kPollSeconds);
         EXPECT_TRUE(t.within([&] { return t.isOnTop<WaitingOnTheTrainViewController>(); }));
     }},
    {"WaitingCallAgain", Endpoints::kCallCar, showWaiting,
     [](EndpointFailuresTest& t) { changeTip(t, "15元"); },
     [](FakeFault fault) {
         if (fault == FakeFault::NumbersAsText || fault == FakeFault::ArraysForObjects)
             return std::string("发布成功");  // the order id is a text and stays
         return unreadableWhenReshaped(fault);
     },
     [](EndpointFailuresTest& t) {
         t.advance(3);
         const auto calls = t.backend.requestCount(Endpoints::kCallCar);
         changeTip(t, "20元");
         ASSERT_TRUE(t.within([&] { return t.isShowing("发布成功"); }));
         EXPECT_GT(t.backend.requestCount(Endpoints::kCallCar), calls);
         waitingGoesOn(t);
     }},
    {"WaitingCancel", Endpoints::kCancelCar, showWaiting, cancelWaiting, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.topScreen() == t.waiting) {
             waitingGoesOn(t);
             cancelWaiting(t);
             ASSERT_TRUE(t.within([&] { return t.topScreen() != t.waiting; }));
             t.advance(1);
         }
         EXPECT_EQ(t.topScreen(), t.root);
     }},
    {"DriverPosition", Endpoints::kDriverPosition,
     [](EndpointFailuresTest& t) {
         startTrip(t);
         showDriver(t, 0);
     },
     [](EndpointFailuresTest& t) { t.advance(WaitingOnTheTrainViewController::kTickSeconds); },
     quietWhenReshaped, driverTicksOn},
    {"DriverRunningFare", Endpoints::kEverMoney, showStartedVipCar,
     [](EndpointFailuresTest& t) { t.advance(WaitingOnTheTrainViewController::kTickSeconds); },
     quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         const auto fares = t.backend.requestCount(Endpoints::kEverMoney);
         driverTicksOn(t);
         EXPECT_TRUE(
             t.within([&] { return t.backend.requestCount(Endpoints::kEverMoney) > fares; }));
     }},
    {"DriverFinish", Endpoints::kUpdatePassengerStatus,
     [](EndpointFailuresTest& t) {
         startTrip(t);
         showDriver(t, 0);
     },
     [](EndpointFailuresTest& t) { test::tap(t.driver->finishButton); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.topScreen() == t.driver) {
             EXPECT_TRUE(t.driver->finishButton->isEnabled());
             EXPECT_TRUE(t.driver->isTicking());
             ASSERT_TRUE(test::tap(t.driver->finishButton));
         }
         EXPECT_TRUE(t.within([&] { return t.isOnTop<PayViewController>(); }));
     },
     true},
    {"PayDiscounts", Endpoints::kConfirmCoupons,
     [](EndpointFailuresTest& t) {
         signInWithMoney(t);
         pushOverRoot(t, std::make_shared<BaseViewController>());
         // Stored as the driver screen leaves it, before the page is opened.
         OrderStateDefault::saveUserOrder(orderToPay(0));
         OrderStateDefault::changeOrderState(true);
     },
     [](EndpointFailuresTest& t) { pushPay(t, 0); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         // The page's busy cover and its animation have gone, and a payment goes through.
         t.advance(3);
         for (const auto& view : t.pay->view()->subviews())
             EXPECT_FALSE(std::dynamic_pointer_cast<KWBBackLoadView>(view));
         t.pay->textF->setText("25");
         paysAgain(t, payWithBalance, [&] { return t.isOnTop<PayFinishViewController>(); });
     }},
    {"PayBalance", Endpoints::kBalancePay, [](EndpointFailuresTest& t) { showPay(t, 0); },
     payWithBalance, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         paysAgain(t, payWithBalance, [&] { return t.isOnTop<PayFinishViewController>(); });
     },
     true},
    {"PayUnionPay", Endpoints::kUnionPayConsume, [](EndpointFailuresTest& t) { showPay(t, 0); },
     [](EndpointFailuresTest& t) { payWith(t, 3); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.pay->isPaying()) t.unionPay->finish("cancel");  // a transaction still open
         t.advance(3);
         t.unionPay->started.clear();
         paysAgain(
             t, [](EndpointFailuresTest& t) { payWith(t, 3); },
             [&] { return !t.unionPay->started.empty(); });
     }},
    {"PayCash", Endpoints::kPayCash, [](EndpointFailuresTest& t) { showPay(t, 0); }, payCash,
     quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         paysAgain(t, payCash, [&] { return t.isOnTop<PayFinishViewController>(); });
     },
     true},
    {"PayVipFare", Endpoints::kEverMoney, [](EndpointFailuresTest& t) { showPay(t, 1); },
     [](EndpointFailuresTest& t) { t.advance(2); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         ASSERT_EQ(t.topScreen(), t.pay);
         EXPECT_TRUE(t.pay->isFareTimerRunning());
         const auto fares = t.backend.requestCount(Endpoints::kEverMoney);
         t.advance(2);
         EXPECT_TRUE(
             t.within([&] { return t.backend.requestCount(Endpoints::kEverMoney) > fares; }));
     }},
    // The rating goes out without waiting for its answer: nothing to say, whatever comes back.
    {"Rating", Endpoints::kEvaluate,
     [](EndpointFailuresTest& t) {
         t.signIn();
         pushOverRoot(t, PayFinishViewController::create());
     },
     [](EndpointFailuresTest& t) {
         test::tap(std::dynamic_pointer_cast<PayFinishViewController>(t.topScreen())->finishButton);
     },
     [](FakeFault) { return std::string(); },
     [](EndpointFailuresTest& t) {
         t.advance(1);
         EXPECT_EQ(t.topScreen(), t.root);
     }},
    {"VipEstimate", Endpoints::kBudget,
     [](EndpointFailuresTest& t) { showConfirmation(t, InfoConfirmationViewController::kVIPCar); },
     answerRoute, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         ASSERT_EQ(t.topScreen(), t.confirmation);
         EXPECT_TRUE(t.confirmation->btnCalltaxi->isEnabled());
         callFromConfirmation(t);
         EXPECT_TRUE(t.within([&] { return t.isOnTop<WaitingForReplyViewController>(); }));
     }},
    {"Call", Endpoints::kCallCar,
     [](EndpointFailuresTest& t) { showConfirmation(t, InfoConfirmationViewController::kTaxi); },
     callFromConfirmation,
     [](FakeFault fault) {
         if (fault == FakeFault::NumbersAsText || fault == FakeFault::ArraysForObjects)
             return std::string();  // the order id is a text and stays: the call went out
         return unreadableWhenReshaped(fault);
     },
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.topScreen() == t.confirmation) {
             EXPECT_TRUE(t.confirmation->btnCalltaxi->isEnabled());
             callFromConfirmation(t);
         }
         EXPECT_TRUE(t.within([&] { return t.isOnTop<WaitingForReplyViewController>(); }));
         EXPECT_FALSE(std::dynamic_pointer_cast<WaitingForReplyViewController>(t.topScreen())
                          ->orderId.empty());
     },
     // A call keeps the place it went from on the passenger in memory.
     true, true},
    {"SaveAddress", Endpoints::kCommonAddress, showSetter,
     [](EndpointFailuresTest& t) { test::select(t.setter->_table, 1); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (t.topScreen() == t.setter) {
             ASSERT_TRUE(test::select(t.setter->_table, 1));
             ASSERT_TRUE(t.within([&] { return t.topScreen() != t.setter; }));
         }
         EXPECT_EQ(ZRLoginDefault::currentUser()->homeAddress.value_or(""), "青澜广场");
     },
     true},
    {"RecordPayInfo", Endpoints::kOrderPayInfo,
     [](EndpointFailuresTest& t) {
         t.signIn();
         pushOverRoot(t, std::make_shared<TravelRecordViewController>());
     },
     [](EndpointFailuresTest& t) {
         std::dynamic_pointer_cast<TravelRecordViewController>(t.topScreen())
             ->didClickedPayOrder("1001");
     },
     quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         if (auto records = std::dynamic_pointer_cast<TravelRecordViewController>(t.topScreen()))
             records->didClickedPayOrder("1001");
         EXPECT_TRUE(t.within([&] { return t.isOnTop<PayViewController>(); }));
     },
     true},
    {"TopUpUnionPay", Endpoints::kUnionPayConsume, showTopUp,
     [](EndpointFailuresTest& t) { test::tap(t.topUp->okButton); }, topUpText,
     [](EndpointFailuresTest& t) {
         t.advance(3);
         EXPECT_FALSE(t.topUp->HUD() && t.topUp->HUD()->isShowing());
         t.unionPay->started.clear();
         ASSERT_TRUE(test::tap(t.topUp->okButton));
         EXPECT_TRUE(t.within([&] { return !t.unionPay->started.empty(); }));
     }},
    {"LaunchAd", Endpoints::kAdvertising, showLaunchAd,
     [](EndpointFailuresTest& t) { t.show(t.launchAd); }, quietWhenReshaped,
     [](EndpointFailuresTest& t) {
         // Whatever came, the skip button moves on to the home screen.
         if (!t.launchAd->presentedViewController()) test::tap(t.launchAd->btnTiaoGuo);
         t.advance(1);
         EXPECT_NE(t.launchAd->presentedViewController(), nullptr);
     },
     true},
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Row, FakeFault>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" +
           fake::faultName(std::get<1>(info.param));
}

TEST_P(EndpointFailuresTest, TheScreenSaysSoKeepsWorkingAndLosesNothing) {
    // Named apart (not a structured binding) so that the lambdas below can capture them.
    const Row& row = std::get<0>(GetParam());
    const FakeFault fault = std::get<1>(GetParam());
    row.reach(*this);
    EXPECT_TRUE(waitForAnswers());  // the answers to what the screen asked for on its own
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
        // the log only. What the passenger asked for with a tap says why it failed, the
        // connection texts too.
        const bool tapped = kAskedByATap.count(row.name) > 0;
        EXPECT_TRUE(within([&] {
            return isShowing(text) ||
                   (!tapped && Hint::isDropped(text) && logged(text) > loggedBefore);
        })) << "no \""
            << text << "\"\n"
            << testing::PrintToString(logLines());
    } else if (fault == FakeFault::NoAnswer) {
        // The time-out taken in (the back-end records the held request only once it lets go).
        EXPECT_TRUE(waitForAnswers());
    } else {
        EXPECT_TRUE(within([&] { return backend.requestCount(row.path) > asked; }));
        EXPECT_TRUE(waitForAnswers());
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
