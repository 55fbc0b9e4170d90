// The server's pages in their screens: the address each one loads, the progress bar that lives
// in the navigation bar only while its screen is shown, going back in the page first, and the
// travel records' call and pay links.
#include <functional>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "src/account/AboutUsWebViewController.h"
#include "src/account/FeedbackViewController.h"
#include "src/account/IntegralMallViewController.h"
#include "src/account/NotificationCenterViewController.h"
#include "src/account/TravelRecordViewController.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/model/NumberValue.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "tests/account/AccountFixture.h"
#include "tools/fake_backend/RoutesWebPages.h"

namespace {

using Frame = ui::WebEngineClient::Frame;

// The screens run on a scripted engine. A test registers pages by address, opens the screen and
// then follows links as the passenger (clickLink) or as the page's own script (scriptNavigate); a
// false result means the navigation was refused. The fixture clears the registered pages before
// and after a test, so none leaks into the next. Calls and payments are read from the
// application's opened addresses and the backend's request counts.
class ServerWebPagesTest : public AccountFixture {
  protected:
    // The cast succeeds while the web view runs on the scripted engine and gives null for another.
    // Callers use the result at once.
    static std::shared_ptr<ui::ScriptedWebEngine> engine(const ServerWebPageViewController& page) {
        return std::dynamic_pointer_cast<ui::ScriptedWebEngine>(page.webView->engine());
    }
    // The travel records, loaded.
    std::shared_ptr<TravelRecordViewController> openRecords() {
        // Has to equal the address the screen asks for, letter by letter, because the engine finds
        // pages by address. It is registered before the screen opens and starts loading. The call
        // and pay links depend on a page of the server being loaded.
        const std::string address = api("Shop/trip/triplists/id/25/token/login-token-of-test");
        ui::ScriptedWebEngine::addPage(address, {"行程记录", "", nullptr});
        auto records = std::make_shared<TravelRecordViewController>();
        open(records);
        return records;
    }
};

// The screens identify the passenger in different ways: the records by id and token, the notices
// by phone, SMS code and a digest of the two, the vouchers and the top-up by a further digest over
// a settings key and the id. The feedback page sends none of these.
TEST_F(ServerWebPagesTest, EachPageLoadsItsOwnAddressWithTheIdentityItNeeds) {
    struct Case {
        const char* name;
        // A function and not a finished page, so that a screen is created when its case runs.
        std::function<std::shared_ptr<ServerWebPageViewController>()> make;
        std::string address;
        std::string title;  // before the page has loaded
    };
    // One class serves both the vouchers and the mall, and the title picks the address: "代金券"
    // leads to the coupon page, "积分商城" to the shop list. It therefore has to be set before the
    // page opens.
    auto mall = [](const char* title) {
        auto page = std::make_shared<IntegralMallViewController>();
        page->setTitle(title);
        return page;
    };
    const std::vector<Case> cases = {
        {"notices", [] { return std::make_shared<NotificationCenterViewController>(); },
         api("Shop/notice/notice") + loginSuffix(), "通知中心"},
        {"records", [] { return std::make_shared<TravelRecordViewController>(); },
         api("Shop/trip/triplists/id/25/token/login-token-of-test"), "行程记录"},
        {"vouchers", [&] { return mall("代金券"); },
         api("Shop/Shop/coupon/id/25/ckStr/" + check("voucherCheckKey")) + loginSuffix(), "代金券"},
        {"mall", [&] { return mall("积分商城"); }, api("Shop/Shop/shop_list") + loginSuffix(),
         "积分商城"},
        {"feedback", [] { return std::make_shared<FeedbackViewController>(); },
         site("aindex.php/passenger_v_1_2/index/feedback"), "意见反馈"},
        {"top-up", [] { return std::make_shared<RechargeWebViewController>(); },
         api("Shop/Shop/charge/id/25/ckStr/" + check("chargeCheckKey")) + loginSuffix(), "充值"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = c.make();
        open(page);
        // The whole history is compared, so a second load of the same address would fail as well.
        EXPECT_EQ(engine(*page)->history(), std::vector<std::string>{c.address});
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(page->webView->frame(), ui::Rect(0, 0, 375, 667 - 64));
    }
    EXPECT_EQ(check("voucherCheckKey").size(), 32u);
    // The expected addresses are built from the same settings, so a missing or shortened key could
    // go unnoticed: its digest would still have 32 digits and match on both sides. The key lengths
    // are checked for that reason.
    EXPECT_EQ(base::Settings::shared().text("voucherCheckKey").size(), 15u);
    EXPECT_EQ(base::Settings::shared().text("chargeCheckKey").size(), 18u);
}

// The opener's title stands until a page has loaded and stays for good when the address is
// refused. The javascript and file addresses are such cases: the web view is not asked to load
// anything.
TEST_F(ServerWebPagesTest, APageFromTheServerOrABannerTakesThePageTitleOnceLoaded) {
    const std::string help = site("about/about_help.html");
    ui::ScriptedWebEngine::addPage(help, {"帮助中心", "", nullptr});
    struct Case {
        std::string address;
        std::string loaded;  // what the web view was asked to load
        std::string title;   // once loaded
    };
    const std::vector<Case> cases = {
        {help, help, "帮助中心"},
        {"javascript:alert(1)", "", "使用帮助"},
        {"file:///etc/passwd", "", "使用帮助"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto page = std::make_shared<AboutUsWebViewController>();
        page->setTitle("使用帮助");
        page->setRequestURLString(c.address);
        // Builds the view before the page is on screen; the title given by the opener has to
        // survive this step.
        page->view();
        EXPECT_EQ(page->title(), "使用帮助");
        open(page);
        EXPECT_EQ(page->webView->currentURL(), c.loaded);
        EXPECT_EQ(page->title(), c.title);
    }
}

TEST_F(ServerWebPagesTest, TheProgressBarSitsInTheBarOnlyWhileItsPageIsShown) {
    const std::string mallAddress = api("Shop/Shop/shop_list") + loginSuffix();
    ui::ScriptedWebEngine::addPage(mallAddress, {"积分商城", "", nullptr});
    auto mall = std::make_shared<IntegralMallViewController>();
    mall->setTitle("积分商城");
    open(mall);
    auto bar = nav->navigationBar();
    ASSERT_EQ(mall->_progressView->superview(), bar);
    // Two points high from y 42, so it ends at 44, along the lower edge of the navigation bar.
    EXPECT_EQ(mall->_progressView->frame(), ui::Rect(0, 42, 375, 2));
    EXPECT_DOUBLE_EQ(mall->_progressView->progress(), 1.0);

    // The navigation bar is shared by the screens of the flow, so a progress view left in it would
    // show above this next screen too.
    nav->pushViewController(std::make_shared<BaseViewController>(), false);
    settle();
    EXPECT_EQ(mall->_progressView->superview(), nullptr);
    nav->popViewController(false);
    settle();
    EXPECT_EQ(mall->_progressView->superview(), bar);
    // Coming back does not load the page again.
    EXPECT_EQ(engine(*mall)->history().size(), 1u);
    // Nothing was followed inside the page, so back leaves the screen at once. The test still
    // holds the page and can check that its progress view has left the bar, which lives on.
    mall->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(mall->_progressView->superview(), nullptr);
}

TEST_F(ServerWebPagesTest, BackGoesThroughThePagesFollowedBeforeItLeaves) {
    const std::string mallAddress = api("Shop/Shop/shop_list") + loginSuffix();
    // All three pages are registered up front, since the links followed below need something to
    // load.
    for (const auto& [address, title] :
         {std::pair{mallAddress, "积分商城"}, std::pair{api("Shop/Shop/item/1"), "商品1"},
          std::pair{api("Shop/Shop/item/2"), "商品2"}})
        ui::ScriptedWebEngine::addPage(address, {title, "", nullptr});
    auto mall = std::make_shared<IntegralMallViewController>();
    mall->setTitle("积分商城");
    open(mall);
    ASSERT_TRUE(engine(*mall)->clickLink(api("Shop/Shop/item/1")));
    // Lets the first item finish loading before the next link, so that it takes its own place in
    // the page history.
    settle();
    ASSERT_TRUE(engine(*mall)->clickLink(api("Shop/Shop/item/2")));
    settle();
    // The history is mall, item 1, item 2. Two steps back give item 1 and then the mall, with the
    // screen still on top; the third finds no earlier page and pops the screen.
    for (const auto& expected : {api("Shop/Shop/item/1"), mallAddress}) {
        mall->backButtonClickedAction();
        settle();
        EXPECT_EQ(mall->webView->currentURL(), expected);
        EXPECT_EQ(nav->topViewController(), mall);
    }
    mall->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(ServerWebPagesTest, TheRecordsCallOrPayOnlyForTheirOwnWellFormedLinks) {
    enum class Acts { Dials, Pays, Nothing };
    struct Case {
        std::string link;
        Frame frame;
        Acts acts;
        std::string value;  // the number dialled or the order paid
    };
    const std::vector<Case> cases = {
        {"phoneto://13800138000", Frame::Main, Acts::Dials, "13800138000"},
        {"phoneto://+86-138-0013-8000", Frame::Main, Acts::Dials, "+86-138-0013-8000"},
        {"payto://1001", Frame::Main, Acts::Pays, "1001"},
        // The text after the last marker; a phone marker wins over a pay marker.
        {"phoneto://phoneto://13900139000", Frame::Main, Acts::Dials, "13900139000"},
        {"payto://payto://1002", Frame::Main, Acts::Pays, "1002"},
        {"phoneto://13800138000payto://1001", Frame::Main, Acts::Nothing, ""},
        // Refused: inside a frame, not at the start, or not a number or an order id.
        {"payto://1001", Frame::Sub, Acts::Nothing, ""},
        {"phoneto://13800138000", Frame::Sub, Acts::Nothing, ""},
        {"http://evil.test/?phoneto://13800138000", Frame::Main, Acts::Nothing, ""},
        {"javascript:location='payto://1001'", Frame::Main, Acts::Nothing, ""},
        {"phoneto://12", Frame::Main, Acts::Nothing, ""},
        {"phoneto://123456789012345678901", Frame::Main, Acts::Nothing, ""},
        {"phoneto://138;rm", Frame::Main, Acts::Nothing, ""},
        {"phoneto://", Frame::Main, Acts::Nothing, ""},
        {"payto://", Frame::Main, Acts::Nothing, ""},
        {"payto://10a1", Frame::Main, Acts::Nothing, ""},
        {"payto://1001&uid=1", Frame::Main, Acts::Nothing, ""},
    };
    auto records = openRecords();
    auto& app = ui::Application::sharedApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // One records page and one application serve all the cases, so addresses and requests pile
        // up. A case is judged by the growth since this point, not by the totals.
        const auto dialled = app.openedURLs().size();
        const auto paid = backend.requestCount("passenger_v_1_3/order/orderpayinit");
        // The app's links never load, acted on or not.
        EXPECT_FALSE(engine(*records)->clickLink(c.link, c.frame));
        // A link that asks for nothing may leave no busy view at all, so null counts as finished.
        // For a pay link, the wait lets the answer arrive before the screens are compared.
        ASSERT_TRUE(waitFor([&] { return !records->HUD() || !records->HUD()->isShowing(); }));
        settle();
        const bool didDial = app.openedURLs().size() > dialled;
        const bool didPay = backend.requestCount("passenger_v_1_3/order/orderpayinit") > paid;
        EXPECT_EQ(didDial, c.acts == Acts::Dials);
        EXPECT_EQ(didPay, c.acts == Acts::Pays);
        if (didDial) {
            EXPECT_EQ(app.openedURLs().back(), "tel://" + c.value);
        }
        if (didPay) {
            EXPECT_EQ(backend.lastRequestTo("passenger_v_1_3/order/orderpayinit")->field("or_id"),
                      c.value);
        }
        // Paying opens the payment page over the records; anything else leaves them shown.
        advance(1);
        EXPECT_EQ(std::dynamic_pointer_cast<PayViewController>(nav->topViewController()) != nullptr,
                  didPay);
        // The records must be on top again for the next case, because a pay link is ignored while
        // the payment page is open.
        if (didPay) nav->popViewController(false);
        settle();
        EXPECT_EQ(nav->topViewController(), records);
    }
}

// The links are judged by the page that holds them: the number here is one the records may dial.
// The foreign page itself may load in the same web view, but neither a tap nor its script can then
// start a call or a payment.
TEST_F(ServerWebPagesTest, LinksOfAPageThatIsNotTheServersAreRefused) {
    auto records = openRecords();
    ui::ScriptedWebEngine::addPage("http://elsewhere.test/ad", {"广告", "", nullptr});
    ASSERT_TRUE(engine(*records)->clickLink("http://elsewhere.test/ad"));
    settle();
    EXPECT_FALSE(engine(*records)->clickLink("phoneto://13800138000"));
    EXPECT_FALSE(engine(*records)->scriptNavigate("payto://1001"));
    settle();
    EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
    EXPECT_EQ(backend.requestCount("passenger_v_1_3/order/orderpayinit"), 0u);
}

TEST_F(ServerWebPagesTest, APayLinkAsksForThePaymentDataAndKeepsTheTip) {
    // The tip comes as text, "3.5", and has to arrive as a number both in the passenger's record
    // and on the payment page.
    backend.scriptOnce(
        "passenger_v_1_3/order/orderpayinit",
        fake::FakeAnswer::json({{"flag", 1},
                                {"tip", "3.5"},
                                {"date", {{"name", "王师傅"}, {"phone", "13900000000"}}},
                                {"money", "25.60"}}));
    auto records = openRecords();
    EXPECT_FALSE(engine(*records)->clickLink("payto://1001"));
    // Checked straight after the link, before the event loop runs, so the busy view has to appear
    // together with the request.
    ASSERT_TRUE(records->HUD() && records->HUD()->isShowing());  // busy while it asks
    ASSERT_TRUE(waitFor([&] { return !records->HUD()->isShowing(); }));
    const auto sent = backend.lastRequestTo("passenger_v_1_3/order/orderpayinit");
    ASSERT_TRUE(sent);
    // Exactly three fields, with the token first.
    EXPECT_EQ(sent->pairs.size(), 3u);
    EXPECT_EQ(sent->pairs[0].first, "token");
    // The stored token has 19 characters and this field 48, so the token does not go out as it
    // stands.
    EXPECT_EQ(sent->field("token").size(), 48u);
    EXPECT_EQ(sent->field("uid"), "25");
    EXPECT_EQ(sent->field("or_id"), "1001");
    EXPECT_DOUBLE_EQ(ZRLoginDefault::currentUser()->xiaofei.doubleValue(), 3.5);
    advance(1);
    auto pay = std::dynamic_pointer_cast<PayViewController>(nav->topViewController());
    ASSERT_NE(pay, nullptr);
    EXPECT_DOUBLE_EQ(pay->xiaofei, 3.5);
}

TEST_F(ServerWebPagesTest, TheRecordsUnpaidTripIsPaidFromItsPayLink) {
    // The balance has to cover the fare of 25.60 for the payment below to go through.
    ZRLoginDefault::currentUser()->userFreeMoney = NumberValue(100);
    auto records = openRecords();
    // No answer is scripted here: the order is one the fake backend knows, so the payment data and
    // the payment itself come from its ordinary routes.
    EXPECT_FALSE(engine(*records)->clickLink(std::string("payto://") + fake::kUnpaidOrderId));
    ASSERT_TRUE(waitFor([&] { return !records->HUD()->isShowing(); }));
    advance(1);
    auto pay = std::dynamic_pointer_cast<PayViewController>(nav->topViewController());
    ASSERT_NE(pay, nullptr);
    // A taxi ride: the passenger types the fare the records show and pays it from the balance.
    pay->textF->setText("25.60");
    // Row 0 of section 2 is the balance, chosen before the button is tapped.
    ASSERT_TRUE(test::select(pay->table, 0, 2));
    settle();
    ASSERT_TRUE(test::tap(pay->okButton));
    // The button first asks for confirmation. The alert repeats the amount as typed, with its
    // trailing zero, and the payment goes on from its second button.
    const auto asked = ui::AlertView::visibleAlerts();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->message(), "支付金额:25.60");
    ASSERT_TRUE(test::tap(asked[0]->buttonAtIndex(1)));  // 继续支付
    ASSERT_TRUE(waitUntil([&] {
        return std::dynamic_pointer_cast<PayFinishViewController>(nav->topViewController()) !=
               nullptr;
    }));
}

// Two different states hold a repeat back. The second and third links arrive while the first
// request is under way, the fourth when the payment page already covers the records.
TEST_F(ServerWebPagesTest, APayLinkRepeatedByThePageOpensOnePaymentPage) {
    auto records = openRecords();
    const std::string link = std::string("payto://") + fake::kUnpaidOrderId;
    // Again while the payment data is on its way, and again once the payment page is open.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(engine(*records)->clickLink(link));
    ASSERT_TRUE(waitFor([&] { return !records->HUD()->isShowing(); }));
    advance(1);
    EXPECT_FALSE(engine(*records)->clickLink(link));
    // Lets a request sent by mistake finish and open its page before the counts are read.
    ASSERT_TRUE(waitForAnswers());
    advance(1);
    EXPECT_EQ(backend.requestCount("passenger_v_1_3/order/orderpayinit"), 1u);
    // The root, the records and a single payment page.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<PayViewController>(nav->topViewController()), nullptr);
}

// With flag 0 the server's own text is shown as it came, the busy view goes away and no payment
// page opens.
TEST_F(ServerWebPagesTest, AFailedPaymentDataRequestShowsItsTextAndStays) {
    backend.scriptOnce("passenger_v_1_3/order/orderpayinit",
                       fake::FakeAnswer::json({{"flag", 0}, {"error", "订单不存在"}}));
    auto records = openRecords();
    EXPECT_FALSE(engine(*records)->clickLink("payto://1001"));
    ASSERT_TRUE(waitFor([&] { return !records->HUD()->isShowing(); }));
    settle();
    EXPECT_NE(test::findByText(window, "订单不存在"), nullptr);
    EXPECT_EQ(nav->topViewController(), records);
}

TEST_F(ServerWebPagesTest, NoAddressWithTheSignInPartsReachesTheLog) {
    ui::ScriptedWebEngine::addPage(
        api("Shop/Shop/charge/id/25/ckStr/" + check("chargeCheckKey")) + loginSuffix(),
        {"充值", "", nullptr});
    // The three screens together cover what must stay out of the log: the top-up and the notices
    // carry the phone, SMS code and digest, the records carry the token.
    open(std::make_shared<RechargeWebViewController>());
    open(std::make_shared<TravelRecordViewController>());
    open(std::make_shared<NotificationCenterViewController>());
    // Proves that loads are logged at all; with an empty log the loop below would pass without
    // checking a line.
    EXPECT_TRUE(logContains("to url:"));
    for (const auto& line : logLines()) {
        // The parts are looked for one by one, so a line that hides some of them and still shows
        // another fails.
        EXPECT_EQ(line.find(kSmsCode), std::string::npos) << line;
        EXPECT_EQ(line.find("login-token-of-test"), std::string::npos) << line;
        EXPECT_EQ(line.find(md5String(std::string(kPhone) + kSmsCode)), std::string::npos) << line;
    }
}

}  // namespace
