// The account page, the common addresses with their setter, and the about page, driven as the
// passenger would.
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "src/account/AboutUsViewController.h"
#include "src/account/AboutUsWebViewController.h"
#include "src/account/CommonAddTableViewCell.h"
#include "src/account/CommonAddViewController.h"
#include "src/account/FeedbackViewController.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/account/UserMesTableViewCell.h"
#include "src/account/UserViewController.h"
#include "src/model/OrderStateDefault.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

// Path of the address save. The tests read the last request back through it and script a refusal
// on it, so a change of path is made here once.
constexpr const char* kAddress = "passenger_v_1_2/user/address";

// The helpers set up the passenger's record, open a page through AccountFixture::open and stand in
// for the map service: a search a page starts is recorded by a client in `searches` and gets no
// answer until the test gives one. Rows are read as cells from the table, so a test compares what
// the passenger would see and not the page's fields.
class AccountPagesTest : public AccountFixture {
  protected:
    static std::string textOf(const std::shared_ptr<ui::TableView>& table, int section, int row) {
        auto cell = table->cellForRow({section, row});
        return cell ? cell->textLabel()->text() + "|" + cell->detailTextLabel()->text() : "<none>";
    }
    std::string addressRow(const std::shared_ptr<CommonAddViewController>& list, int row) {
        auto cell =
            std::dynamic_pointer_cast<CommonAddTableViewCell>(list->_table->cellForRow({0, row}));
        return cell ? cell->lbl->text() : "<none>";
    }
    // The places differ in name alone; address, city and coordinates are shared. The latitudes
    // used, 30.5 and 38.5, and the longitude 114.25 have exact binary forms, so a test can compare
    // the sent text digit by digit.
    static sdk::PlaceSearchResponse places(std::initializer_list<const char*> names,
                                           double latitude = 30.5) {
        sdk::PlaceSearchResponse r;
        for (const char* name : names) {
            sdk::MapSearchPlace p;
            p.name = name;
            p.address = "解放路1号";
            p.city = "青澜市";
            p.location = {latitude, 114.25};
            r.pois.push_back(p);
        }
        return r;
    }
    // The setter of `type`, with the passenger in the sandbox city.
    std::shared_ptr<SheZhiAddressViewController> openSetter(int type) {
        ZRLoginDefault::currentUser()->userLocation = "青澜市";
        auto setter = std::make_shared<SheZhiAddressViewController>();
        // The kind has to be known before open() puts the page on the window, because its texts
        // follow it: type 1 shows "设置工作地址".
        setter->type = type;
        open(setter);
        return setter;
    }
    // Types `text` and answers the search it started with `answer`.
    void search(const std::shared_ptr<SheZhiAddressViewController>& setter, const std::string& text,
                const sdk::PlaceSearchResponse& answer) {
        // Emptied first so that text left by an earlier search cannot become part of the new
        // keyword.
        setter->searchTextField->setText("");
        // An ASSERT in a helper returns from the helper, not from the test, and needs a void
        // return type. A failure here is recorded while the calling test carries on.
        ASSERT_TRUE(test::type(setter->searchTextField, text));
        auto client = searches->last();
        ASSERT_FALSE(client->keywordSearches.empty());
        // The newest search is the one answered, since the page drops answers to text that is no
        // longer in the field.
        client->answer(client->keywordSearches.back(), answer);
        settle();
    }
};

// The test keeps the signed-in user's record and changes it in place. The page has to pick the
// change up when it is shown again, without being built anew.
TEST_F(AccountPagesTest, TheAccountPageShowsThePassengerAndReadsItAgainWhenShown) {
    auto user = ZRLoginDefault::currentUser();
    // A zero must still show as an amount, "0元", and 12.5 as "12.5元", without padding to two
    // decimals.
    user->Preferentialvolume = NumberValue(0);
    user->userFreeMoney = NumberValue(12.5);
    auto page = std::make_shared<UserViewController>();
    open(page);
    EXPECT_EQ(page->title(), "账户信息");
    EXPECT_EQ(page->_table->numberOfSections(), 2);
    EXPECT_FALSE(page->_table->isScrollEnabled());
    EXPECT_EQ(textOf(page->_table, 0, 1), "我的手机号|13800138000");
    EXPECT_EQ(textOf(page->_table, 0, 2), "我的昵称|乘客");
    EXPECT_EQ(textOf(page->_table, 0, 3), "优惠券|0元");
    EXPECT_EQ(textOf(page->_table, 0, 4), "我的余额|12.5元");
    EXPECT_EQ(textOf(page->_table, 1, 0), "常用地址|");
    // The top edge is 667 - 164 = 503, taken from the whole window height and not from the 603
    // points left below the bars. The width is 375 less 10 on both sides.
    EXPECT_EQ(page->logoutButton->frame(), ui::Rect(10, 667 - 164, 355, 50));  // H at load

    // The nickname row opens the nickname screen; a new name shows on return.
    ASSERT_TRUE(test::select(page->_table, 2));
    advance(1);
    auto name = std::dynamic_pointer_cast<NameViewController>(nav->topViewController());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->entity, user);
    // Stands for a successful rename: the nickname screen holds this same object, so no request is
    // needed.
    user->userName = "李四";
    nav->popViewController(false);
    settle();
    // Fetched after the return, because a cell taken earlier could still carry the old name. The
    // head and the nickname row both draw on userName and must agree.
    auto head = std::dynamic_pointer_cast<UserMesTableViewCell>(page->_table->cellForRow({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->lblName->text(), "李四");
    EXPECT_EQ(textOf(page->_table, 0, 2), "我的昵称|李四");

    // Rows that only show something open nothing; the address row opens the list.
    for (int row : {0, 1, 3, 4}) {
        ASSERT_TRUE(test::select(page->_table, row));
        // Gives a wrongly started push time to finish; comparing at once could miss it.
        advance(1);
        EXPECT_EQ(nav->topViewController(), page) << row;
    }
    ASSERT_TRUE(test::select(page->_table, 0, 1));
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<CommonAddViewController>(nav->topViewController()),
              nullptr);
}

// The keyword search keeps its completions in the page's own map helper: they must not keep the
// page once it is popped.
TEST_F(AccountPagesTest, APoppedAddressSetterIsFreedAfterItsSearch) {
    auto setter = openSetter(0);
    search(setter, "青澜", places({"青澜站"}));
    // A weak pointer watches the page without owning it. The pop drops the navigation flow's
    // reference and the reset drops the test's own, so whatever still keeps the page alive must be
    // a reference left over from the search.
    std::weak_ptr<SheZhiAddressViewController> gone = setter;
    nav->popViewController(false);
    setter.reset();
    advance(1);
    EXPECT_TRUE(gone.expired());
}

TEST_F(AccountPagesTest, LogOutForgetsTheSignInTheOrderAndTheSecretsAndReturnsHome) {
    // An order is stored and its state switched on beforehand. Without that, the false state and
    // the null order expected below would hold even if logging out cleared nothing.
    OrderStateDefault::changeOrderState(true);
    OrderStateDefault::saveUserOrder({{"orderId", "77"}});
    auto page = std::make_shared<UserViewController>();
    open(page);
    ASSERT_TRUE(test::tap(page->logoutButton));
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(ZRLoginDefault::onLogining());
    EXPECT_EQ(ZRLoginDefault::currentUser(), nullptr);
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    EXPECT_TRUE(OrderStateDefault::currentUserOrder().is_null());
    // The token and the SMS code sit in the secret store, apart from the defaults, so they need a
    // removal of their own.
    EXPECT_FALSE(secrets->secret("token"));
    EXPECT_FALSE(secrets->secret("YanZheng"));
    // The rest of the record stays for the next sign-in to overwrite.
    EXPECT_EQ(defaults->stringForKey("userPhone"), "13800138000");
}

TEST_F(AccountPagesTest, TheListInvitesToAddEveryAddressThatIsNotSet) {
    struct Case {
        // Optional, because a record without the address and one with an empty address are
        // different inputs that must show the same invitation. The stored text "72830" counts as
        // not set too.
        std::optional<std::string> stored;
        std::string shown[3];
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"添加家庭地址", "添加工作地址", "添加常用地址"}},
        {"", {"添加家庭地址", "添加工作地址", "添加常用地址"}},
        {"72830", {"添加家庭地址", "添加工作地址", "添加常用地址"}},
        {"人民广场", {"人民广场", "人民广场", "人民广场"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>"));
        auto user = ZRLoginDefault::currentUser();
        // The three fields get the same value, so an unset one must show the invitation of its own
        // row while a set one shows the address itself. The record is changed before the list is
        // made.
        user->homeAddress = user->workAddredd = user->commomAddress = c.stored;
        auto list = std::make_shared<CommonAddViewController>();
        open(list);
        EXPECT_EQ(list->title(), "一键打车");
        for (int row = 0; row < 3; ++row) EXPECT_EQ(addressRow(list, row), c.shown[row]) << row;
    }
}

// Walks the passenger's way: list, setter, search, choice and back to the list. The coordinates go
// out as text, so a decimal comma taken from the locale would change what the server reads.
TEST_F(AccountPagesTest, ASavedAddressIsSentAsTheServerReadsItAndShowsInTheList) {
    // The same under a locale whose numbers take a decimal comma.
    const test::DecimalCommaLocale commas;
    // The page counts its kinds from 0 and the server from 1: the home address is type 0 on the
    // page and goes out as "1". The list's rows follow the page's numbering.
    struct Case {
        int type;
        std::string sentType;
        int row;
    };
    for (const Case& c : {Case{0, "1", 0}, Case{1, "2", 1}, Case{2, "3", 2}}) {
        SCOPED_TRACE(c.type);
        auto list = std::make_shared<CommonAddViewController>();
        open(list);
        // The list opens the setter itself here, so openSetter() does not supply the city and the
        // test has to.
        ZRLoginDefault::currentUser()->userLocation = "青澜市";
        ASSERT_TRUE(test::select(list->_table, c.row));
        advance(1);
        auto setter =
            std::dynamic_pointer_cast<SheZhiAddressViewController>(nav->topViewController());
        ASSERT_NE(setter, nullptr);
        ASSERT_EQ(setter->type, c.row);
        // Two results, with the second one chosen, show that the tapped row is sent and not simply
        // the first. The latitude 38.5 differs from the helper's default of 30.5.
        search(setter, "青澜", places({"青澜站", "青澜广场"}, 38.5));
        ASSERT_FALSE(setter->_table->isHidden());
        ASSERT_TRUE(test::select(setter->_table, 1));
        // The setter leaves by itself once the save has succeeded, and that answer comes later
        // than the tap, hence the wait.
        ASSERT_TRUE(waitFor([&] { return nav->topViewController() == list; }));
        advance(1);
        const auto sent = backend.lastRequestTo(kAddress);
        ASSERT_TRUE(sent);
        std::vector<std::string> names;
        for (const auto& [name, value] : sent->pairs) names.push_back(name);
        // Comparing the whole list of names fixes the order of the fields and rules out an extra
        // or repeated one, which looking fields up by name would not show.
        EXPECT_EQ(names, (std::vector<std::string>{"uid", "type", "address", "token", "address_lat",
                                                   "address_lon"}));
        EXPECT_EQ(sent->field("uid"), "25");
        EXPECT_EQ(sent->field("type"), c.sentType);
        EXPECT_EQ(sent->field("address"), "青澜广场");
        // Ten decimals and a point, whatever the locale: 38.5 becomes "38.5000000000".
        EXPECT_EQ(sent->field("address_lat"), "38.5000000000");
        EXPECT_EQ(sent->field("address_lon"), "114.2500000000");
        // Still the list opened at the start of the case, so it has to refresh its row on return.
        EXPECT_EQ(addressRow(list, c.row), "青澜广场");
    }
    // A latitude single precision cannot hold exactly carries its rounding.
    EXPECT_EQ(ZRLoginDefault::currentUser()->commomAddressLatitude.value_or(""), "38.5000000000");
}

TEST_F(AccountPagesTest, TheSetterExplainsItsKindAndSearchesInThePassengersCity) {
    auto setter = openSetter(1);
    EXPECT_EQ(setter->searchTextField->placeholder(), "设置工作地址");
    EXPECT_EQ(setter->lbl->text(), "设置工作地址，即可一键上班");
    EXPECT_TRUE(setter->_table->isHidden());
    const auto& right = setter->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 2u);
    // The first item is mere spacing; the button that can be tapped is the second.
    EXPECT_EQ(right[0]->itemKind(), ui::BarButtonItem::Kind::FixedSpace);

    search(setter, "站", places({"青澜站"}));
    EXPECT_EQ(setter->bgView->superview(), nullptr);  // the cover goes for good
    // The city comes from the passenger's record and goes along with the keyword to narrow the
    // search.
    EXPECT_EQ(searches->last()->keywordSearches.back()->city, "青澜市");
    ASSERT_EQ(setter->arrayShow.size(), 1u);
    // Emptying the field starts nothing and keeps the results.
    const auto asked = searches->last()->keywordSearches.size();
    setter->searchTextField->setText("");
    // Called directly so that the empty text reaches the handler whether or not setText() reports
    // a change.
    setter->textFieldChange(*setter->searchTextField);
    EXPECT_EQ(searches->last()->keywordSearches.size(), asked);
    EXPECT_EQ(setter->arrayShow.size(), 1u);
}

// Two keystrokes start two searches, answered in reverse order. A page that took whatever arrived
// last would end up with the two rows for the older text instead of "青澜站".
TEST_F(AccountPagesTest, TheSetterShowsOnlyTheAnswerToTheTextInTheField) {
    auto setter = openSetter(0);
    ASSERT_TRUE(test::type(setter->searchTextField, "青"));
    ASSERT_TRUE(test::type(setter->searchTextField, "澜"));
    auto client = searches->last();
    ASSERT_EQ(client->keywordSearches.size(), 2u);
    client->answer(client->keywordSearches[1], places({"青澜站"}));
    client->answer(client->keywordSearches[0], places({"青山", "青年路"}));  // late, older text
    settle();
    ASSERT_EQ(setter->arrayShow.size(), 1u);
    EXPECT_EQ(setter->arrayShow[0]->mName, "青澜站");
}

TEST_F(AccountPagesTest, LeavingTheFieldWithNothingFoundSaysSo) {
    auto setter = openSetter(2);
    // Cleared after openSetter(), which would otherwise set the city again.
    ZRLoginDefault::currentUser()->userLocation.reset();  // no city: nothing is ever found
    // search() requires that a request was started, so one goes out even without a city. The place
    // in its answer must still not reach arrayShow.
    search(setter, "青澜", places({"青澜站"}));
    EXPECT_TRUE(setter->arrayShow.empty());
    setter->clickRightNavButton();
    settle();
    EXPECT_NE(test::findByText(window, "搜索无结果"), nullptr);
}

TEST_F(AccountPagesTest, AFailedSaveKeepsThePageAndOnlyTheAddressSpellingAsksToSignInAgain) {
    struct Case {
        std::string error;
        bool alert;
    };
    // The first two texts differ in a single character, 账 against 帐. The first spelling brings the
    // alert to sign in again; the second is treated like an ordinary failure and shown as a
    // passing text.
    const std::vector<Case> cases = {{"该账号已在其他设备登录，请重新登录", true},
                                     {"该帐号已在其他设备登录，请重新登录", false},
                                     {"地址保存失败", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        backend.scriptOnce(kAddress, fake::FakeAnswer::json({{"flag", 0}, {"error", c.error}}));
        ZRLoginDefault::changeLoingState(true);  // the sign-in screen of a case before signs out
        auto setter = openSetter(0);
        search(setter, "青澜", places({"青澜站"}));
        ASSERT_TRUE(test::select(setter->_table, 0));
        // Waits for either form of the failure, so that a wrong choice between alert and text is
        // caught by the checks below and not by a timeout.
        ASSERT_TRUE(waitFor([&] {
            return !ui::AlertView::visibleAlerts().empty() || test::findByText(window, c.error);
        }));
        advance(1);
        backend.clearRequests();
        EXPECT_EQ(nav->topViewController(), setter);
        // A refused save must leave the record alone, otherwise the list would show an address the
        // server does not have.
        EXPECT_FALSE(
            CommonAddViewController::isAddressSet(ZRLoginDefault::currentUser()->homeAddress));
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (!c.alert) {
            EXPECT_NE(test::findByText(window, c.error), nullptr);
            continue;
        }
        EXPECT_EQ(alerts[0]->title(), c.error);
        // Looked up inside the alert, so the same words elsewhere in the window cannot be tapped
        // by mistake.
        ASSERT_TRUE(test::tap(test::findByText(alerts[0], "重新登录")));
        advance(1);
        // The sign-in screen is presented in a navigation flow of its own, so it is found from the
        // window's root and not on top of `nav`.
        auto flow = std::dynamic_pointer_cast<ui::NavigationController>(
            window->rootViewController()->topPresented());
        ASSERT_NE(flow, nullptr);
        auto login = std::dynamic_pointer_cast<LoginViewController>(flow->topViewController());
        ASSERT_NE(login, nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<HomePageViewController>(login->VC), nullptr);
        // Removed before the next case, which would otherwise open its page beneath the presented
        // flow.
        flow->dismissViewController(false);
        settle();
    }
}

TEST_F(AccountPagesTest, TheAboutPageOpensTheStoreFeedbackHelpAndContact) {
    auto about = std::make_shared<AboutUsViewController>();
    open(about);
    EXPECT_EQ(about->title(), "关于我们");
    EXPECT_NE(test::findByText(window, "72830打车 v1.05"), nullptr);
    ASSERT_TRUE(test::select(about->_table, 0, 0));
    // The store opens outside the app and this page stays on top, so the row has to drop its
    // highlight without waiting for a return.
    EXPECT_FALSE(about->_table->cellForRow({0, 0})->isHighlighted());
    // Comparing the whole list shows that one tap opened one address, the one held in the
    // settings.
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              std::vector<std::string>{base::Settings::shared().text("appStoreAddress")});
    EXPECT_EQ(nav->topViewController(), about);

    ASSERT_TRUE(test::select(about->_table, 1, 0));
    advance(1);
    EXPECT_NE(std::dynamic_pointer_cast<FeedbackViewController>(nav->topViewController()), nullptr);
    nav->popViewController(false);
    settle();

    struct Case {
        int row;
        std::string title, address;
    };
    for (const Case& c : {Case{0, "使用帮助", site("about/about_help.html")},
                          Case{1, "联系我们", site("about/about_contact.html")}}) {
        // Row first, then section: both web pages are in section 1, while the store and feedback
        // rows are in section 0.
        ASSERT_TRUE(test::select(about->_table, c.row, 1));
        advance(1);
        auto page = std::dynamic_pointer_cast<AboutUsWebViewController>(nav->topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->requestURLString(), c.address);
        EXPECT_EQ(page->title(), c.title);  // the page is not there: the title stays
        nav->popViewController(false);
        settle();
    }
}

}  // namespace
