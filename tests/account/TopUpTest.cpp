// The top-up page's hand-back: the amount and gift the server's page passes in its "#?" address
// open the top-up screen; anything else is refused.
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "tests/account/AccountFixture.h"

namespace {

using Frame = ui::WebEngineClient::Frame;

class TopUpTest : public AccountFixture {
  protected:
    std::string chargeAddress() const {
        return api("Shop/Shop/charge/id/25/ckStr/" + check("chargeCheckKey")) + loginSuffix();
    }
    std::shared_ptr<RechargeWebViewController> openCharge() {
        ui::ScriptedWebEngine::addPage(chargeAddress(), {"充值", "", nullptr});
        auto charge = std::make_shared<RechargeWebViewController>();
        open(charge);
        return charge;
    }
    static std::shared_ptr<ui::ScriptedWebEngine> engine(const RechargeWebViewController& page) {
        return std::dynamic_pointer_cast<ui::ScriptedWebEngine>(page.webView->engine());
    }
};

TEST_F(TopUpTest, TheHandBackOpensTheTopUpScreenWithTheAmountAndTheGift) {
    struct Case {
        std::string fragment;
        double money, gift;  // money 0: refused
    };
    const std::vector<Case> cases = {
        {"#?money=50&gift=10", 50, 10},
        {"#?money=50", 50, 0},
        {"#?money=50&x=1&gift=12.5", 50, 12.5},
        {"#?50&10", 50, 10},
        {"#?a=b=20.25&gift=0", 20.25, 0},
        {"#?money=0.01", 0.01, 0},
        // Refused: no amount above 0 with at most two decimals, or a gift that is no number.
        {"#?money=0&gift=10", 0, 0},
        {"#?money=-5", 0, 0},
        {"#?money=1.005", 0, 0},
        {"#?money=1e3", 0, 0},
        {"#?money=nan", 0, 0},
        {"#?money=", 0, 0},
        {"#?", 0, 0},
        {"#?money=50&gift=abc", 0, 0},
        {"#?money=9999999999", 0, 0},
    };
    auto charge = openCharge();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        // The page's own hand-back never loads anything.
        EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + c.fragment));
        advance(1);
        auto recharge = std::dynamic_pointer_cast<RechargeViewController>(nav->topViewController());
        ASSERT_EQ(recharge != nullptr, c.money > 0);
        if (!recharge) continue;
        EXPECT_DOUBLE_EQ(recharge->money(), c.money);
        EXPECT_DOUBLE_EQ(recharge->giftmoney(), c.gift);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(TopUpTest, OnlyTheServersOwnPageHandsBack) {
    auto charge = openCharge();
    // From a frame inside the page, or to another site's address: refused.
    EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=50", Frame::Sub));
    EXPECT_FALSE(engine(*charge)->clickLink("http://elsewhere.test/#?money=50"));
    advance(1);
    EXPECT_EQ(nav->topViewController(), charge);
    // A page of another site, reached from the top-up page, cannot hand back either.
    ui::ScriptedWebEngine::addPage("http://elsewhere.test/pay", {"别处", "", nullptr});
    EXPECT_TRUE(engine(*charge)->clickLink("http://elsewhere.test/pay"));
    advance(1);
    EXPECT_FALSE(engine(*charge)->clickLink(chargeAddress() + "#?money=50"));
    advance(1);
    EXPECT_EQ(nav->topViewController(), charge);
    // An address without the marker loads as usual.
    EXPECT_TRUE(engine(*charge)->clickLink(chargeAddress()));
}

TEST_F(TopUpTest, TheTopUpScreenShowsTheAmountAndItsThreeChannels) {
    auto recharge = std::make_shared<RechargeViewController>();
    recharge->setMoney(50);
    recharge->setGiftmoney(10);
    open(recharge);
    EXPECT_EQ(recharge->moneyLbl->text(), "充值金额：50.00元");
    ASSERT_EQ(recharge->rows.size(), 3u);
    EXPECT_EQ(recharge->rows[0]->lbl->text(), "使用支付宝充值");
    EXPECT_EQ(recharge->rows[2]->tag(), RechargeViewController::kRowTagBase + 2);
    ASSERT_TRUE(test::tap(recharge->rows[2]));
    EXPECT_EQ(recharge->index, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(recharge->rows[i]->checkIv->isHidden(), i != 2) << i;
    EXPECT_EQ(RechargeViewController::passBackText(recharge->passBack(false)),
              R"({"uid":"25","total":"50.00","isTopUp":"1"})");
    EXPECT_EQ(RechargeViewController::passBackText(recharge->passBack(true)),
              R"({"uid":"25","total":"5000","isTopUp":"1"})");
}

}  // namespace
