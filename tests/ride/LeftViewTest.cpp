// The side menu: its rows and sizes, the taps that reach its delegate, the banner list.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "src/ride/HeadTableViewCell.h"
#include "src/ride/LeftTableViewCell.h"
#include "src/ride/LeftView.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"

namespace {

using fake::FakeAnswer;

// The banner list's address on the backend, shared by the tests that script it and count its
// requests.
constexpr const char* kAdvertisingPath = "passenger_v_1_2/index/advertising";

// Stands in for the menu's host and records what reaches it: tapped rows in order, repeats
// included, and the number of close requests. Banner links are ignored.
struct Host : LeftViewDelegate {
    std::vector<int> rows;
    int closes = 0;
    void ClickTableViewCellAction(int row) override { rows.push_back(row); }
    void tapView() override { ++closes; }
    void leftViewDidTapBannerLink(LeftView&, const std::string&) override {}
};

class LeftViewTest : public test::ScreenTest {
  protected:
    // Builds the menu one screen width to the left, sets the delegate and attaches it to the
    // window, then moves it to x 0 and lays it out. Frames and cells are ready to be read when it
    // returns.
    std::shared_ptr<LeftView> open() {
        const auto size = ui::Screen::bounds().size;
        menu = LeftView::create({-size.width, 0, size.width, size.height});
        menu->delegate = host;
        window->addSubview(menu);
        menu->setFrame({0, 0, size.width, size.height});  // as the host shows it
        window->layoutIfNeeded();
        return menu;
    }
    // One host serves every menu a test opens, so its records add up across open() calls.
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<LeftView> menu;
};

// The menu's sizes are fractions of the screen width, so they are compared to two decimals: 375 *
// 7 / 9 = 291.666... becomes 291.67.
double round2(double v) {
    return std::round(v * 100) / 100;
}

TEST_F(LeftViewTest, SevenRowsSizedByTheScreenWidth) {
    struct Case {
        double width, head, row, table, strip;
    };
    // Row heights scale from a width of 375: at 320 the head row is 110 * 320 / 375 = 93.87. The
    // table takes 7/9 of the width and the strip the other 2/9, which is 248.89 and 71.11 at 320.
    for (const Case c :
         {Case{375, 110, 55, 291.67, 83.33}, Case{320, 93.87, 46.93, 248.89, 71.11}}) {
        // The size has to change before open(), which reads the screen's bounds to build the menu.
        ui::Screen::setSize({c.width, 568});
        open();
        auto& table = *menu->table;
        EXPECT_EQ(table.numberOfRows(0), 7);
        EXPECT_EQ(round2(menu->heightForRow(table, {0, 0})), c.head);
        EXPECT_EQ(round2(menu->heightForRow(table, {0, 4})), c.row);
        EXPECT_EQ(round2(table.frame().width()), c.table);
        EXPECT_EQ(round2(menu->tapBackView->frame().width()), c.strip);
        EXPECT_EQ(menu->tapBackView->frame().x(), table.frame().maxX());
        EXPECT_DOUBLE_EQ(table.layer().shadowOpacity, 0.8);
        // Without this the menu of the previous width would stay in the window under the next one.
        menu->removeFromSuperview();
    }
}

TEST_F(LeftViewTest, RowsShowThePagesAndTheSignedInNickname) {
    signIn("张先生");
    open();
    auto head = std::dynamic_pointer_cast<HeadTableViewCell>(menu->table->cellForRow({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->lbl->text(), "张先生");
    const char* titles[] = {"充值", "代金券", "行程记录", "积分商城", "通知中心", "关于我们"};
    // Row 0 has its own cell class, so the titles start at row 1 and are read at row - 1.
    for (int row = 1; row <= 6; ++row) {
        auto cell = std::dynamic_pointer_cast<LeftTableViewCell>(menu->table->cellForRow({0, row}));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->lbl->text(), titles[row - 1]);
    }
}

TEST_F(LeftViewTest, SignedOutTheHeadRowHasNoName) {
    open();
    auto head = std::dynamic_pointer_cast<HeadTableViewCell>(menu->table->cellForRow({0, 0}));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->lbl->text(), "");
}

TEST_F(LeftViewTest, ARowTapReachesTheDelegateOnceUntilShownAgain) {
    open();
    ASSERT_TRUE(test::tap(menu->table->cellForRow({0, 3})));
    EXPECT_EQ(host->rows, std::vector<int>{3});
    EXPECT_FALSE(menu->isUserInteractionEnabled());
    // The first tap switched the menu's interaction off, so row 5 must not be added. The result of
    // tap() is left unchecked because a refused tap is just as good here.
    test::tap(menu->table->cellForRow({0, 5}));
    EXPECT_EQ(host->rows, std::vector<int>{3});
    menu->setUserInteractionEnabled(true);  // the host shows the menu again
    ASSERT_TRUE(test::tap(menu->table->cellForRow({0, 0})));
    EXPECT_EQ(host->rows, (std::vector<int>{3, 0}));
}

TEST_F(LeftViewTest, TheDimmedStripClosesOnATapOrALeftSwipe) {
    open();
    test::tap(menu->tapBackView);
    EXPECT_EQ(host->closes, 1);
    test::swipe(menu->tapBackView, test::Direction::Left);
    EXPECT_EQ(host->closes, 2);
    // Only the left swipe closes, so the count stays at 2.
    test::swipe(menu->tapBackView, test::Direction::Right);
    EXPECT_EQ(host->closes, 2);
}

TEST_F(LeftViewTest, KeepsTheBannerListWithWebLinksOnly) {
    backend.script(kAdvertisingPath,
                   FakeAnswer::json(
                       {{"flag", "1"},
                        {"data", base::Json::array(
                                     {{{"img", "http://a/1.png"}, {"link", "https://a/1"}},
                                      {{"img", "http://a/2.png"}, {"link", "javascript:alert(1)"}},
                                      {{"img", "http://a/3.png"}}})}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return menu->bannerLinks().size() == 3; }));
    // A banner whose link is missing or is not a web address keeps its place with an empty string,
    // so links and banners still match by index.
    EXPECT_EQ(menu->bannerLinks(), (std::vector<std::string>{"https://a/1", "", ""}));
    EXPECT_EQ(menu->banners().size(), 3u);
    const auto request = backend.lastRequestTo(kAdvertisingPath);
    EXPECT_TRUE(request->fields.empty());
}

TEST_F(LeftViewTest, AFailedOrRefusedBannerListLeavesItEmpty) {
    for (const FakeAnswer& answer :
         {FakeAnswer::serverError(), FakeAnswer::json({{"flag", 0}, {"data", {1}}})}) {
        // Scripted before open(), because opening the menu is what sends the request.
        backend.scriptOnce(kAdvertisingPath, answer);
        open();
        // The lists start out empty, so the checks mean something only after the answer has come
        // in.
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(backend.requestCount(kAdvertisingPath), 1u);
        EXPECT_TRUE(menu->banners().empty());
        EXPECT_TRUE(menu->bannerLinks().empty());
        // Resets the count, so that each round can expect exactly one request.
        backend.clearRequests();
        menu->removeFromSuperview();
    }
}

}  // namespace
