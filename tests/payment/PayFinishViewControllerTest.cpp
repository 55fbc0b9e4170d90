// The result page: what it confirms, and the rating it sends on the way home.
#include <gtest/gtest.h>

#include "src/common/CustomButton.h"
#include "src/model/OrderStateDefault.h"
#include "src/payment/PaymentMethodCell.h"
#include "src/trip/DriverEvaluateCell.h"
#include "tests/payment/PayScreenFixture.h"

namespace {

struct PayFinishViewControllerTest : PayScreenFixture {
    // Stores an order of car type 0, then pushes a page whose lines, sum in fen and cash flag are
    // already set, because nothing is called afterwards to refresh its text.
    std::shared_ptr<PayFinishViewController> finish(std::vector<PaymentEntity> lines, long long fen,
                                                    bool cash) {
        OrderStateDefault::saveUserOrder(orderObject(0));
        auto page = PayFinishViewController::create();
        page->paymentArray = std::move(lines);
        page->payAmount = fen;
        page->isPayCash = cash;
        nav->pushViewController(page, false);
        settle();
        return page;
    }
};

TEST_F(PayFinishViewControllerTest, TheBannerAndLinesSayWhatWasPaid) {
    struct Case {
        std::vector<PaymentEntity> lines;
        long long fen;
        bool cash;
        const char* banner;
        const char* secondLine;
    };
    // The balance line of 25.00 yuan and the voucher of 5 make 30.00, passed as 3000 fen. Cash
    // carries 0 fen and one line, so its banner must be words and its second line empty.
    const Case cases[] = {
        {{{"freemoney.png", "使用余额支付25.00元"}, {"daijinjuan.png", "使用代金券5元"}},
         3000,
         false,
         "支付总金额为30.00元",
         "使用代金券5元"},
        {{{"", "现金支付"}}, 0, true, "现金支付", ""},
    };
    for (const auto& c : cases) {
        auto page = finish(c.lines, c.fen, c.cash);
        EXPECT_EQ(page->amountLbl->text(), c.banner);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        auto cell = std::dynamic_pointer_cast<PaymentMethodCell>(page->table->cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        auto first = std::dynamic_pointer_cast<CustomButton>(
            cell->contentView()->viewWithTag(PaymentMethodCell::kLineTag));
        // Both lines sit in one cell under consecutive tags. The second button is expected even
        // when only one line was paid, with empty text.
        auto second = std::dynamic_pointer_cast<CustomButton>(
            cell->contentView()->viewWithTag(PaymentMethodCell::kLineTag + 1));
        EXPECT_EQ(first->lbl()->text(), c.lines[0].payment);
        // An empty icon name must give no image, as in the cash case.
        EXPECT_EQ(first->iv()->image() != nullptr, !c.lines[0].payICon.empty());
        EXPECT_EQ(second->lbl()->text(), c.secondLine);
        // Popping leaves the root on top for the next case, and the navigation bar must come back
        // with it.
        nav->popToRootViewController(false);
        settle();
        EXPECT_FALSE(nav->isNavigationBarHidden());
    }
}

TEST_F(PayFinishViewControllerTest, ConfirmingSendsTheRatingAndGoesHomeAtOnce) {
    auto page = finish({{"", "现金支付"}}, 0, true);
    // The answer is held until 2 from now, so it is still outstanding after the first advance(1);
    // the second one reaches its release time.
    backend.script(Endpoints::kEvaluate,
                   fake::FakeAnswer::json({{"flag", 1}}).heldUntil(clock->now() + 2));
    ASSERT_TRUE(test::tap(page->finishButton));
    advance(1);
    EXPECT_EQ(topScreen(), root);  // without waiting for the answer
    advance(1);
    ASSERT_TRUE(waitForRequests(Endpoints::kEvaluate, 1));
    const auto sent = backend.lastRequestTo(Endpoints::kEvaluate);
    EXPECT_EQ(sent->field("id"), "25");  // the passenger, not the order
    // No rating was chosen, so these are the values an untouched page sends.
    EXPECT_EQ(sent->field("level"), "5");
    EXPECT_EQ(sent->field("more"), "");
    EXPECT_EQ(sent->path, "/xxx/index.php/Passenger_v_1_3/order/evaluate");
}

}  // namespace
