/*
 * Lets the passenger choose one of three payment channels and starts the payment for the amount
 * set beforehand. The selected row number drives everything: clickButton stores it, clickPayFor
 * branches on it, and didPaySuccessed passes it to the result page. Alipay answers through a
 * callback, WeChat Pay through notifications, and UnionPay through a server request followed by
 * the plug-in's result. All three successes meet in didPaySuccessed, while failures leave this
 * screen open with a message. The amount has to be set before the view loads, since its label is
 * filled once.
 */
#include "src/payment/RechargeViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/common/Hint.h"
#include "src/common/ReSignInTexts.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/AppNotifications.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/network/NetworkService.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/KWBAlipayCategory.h"
#include "src/payment/KWBAlipayOrderEntity.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/TradeNumber.h"
#include "src/payment/WXPayManager.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"

void RechargeViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    view()->setBackgroundColor(Theme::backgroundGrey());
    setTitle("充值");
    // Has to agree with initViews, which marks row 0 as selected; otherwise a confirmation without
    // a prior tap would pay by another channel than the one shown.
    index = 0;
    // The order fixes the meaning of the row number: clickPayFor and the result page's cell both
    // count 0 Alipay, 1 WeChat Pay, 2 bank card. The list must be filled before initViews, which
    // reads three entries from it.
    _arrayShow =
        base::Json::array({{{"image", "iconfont_zhifubao_top"}, {"title", "使用支付宝充值"}},
                           {{"image", "iconfont_weixin_top"}, {"title", "使用微信充值"}},
                           {{"image", "iconfont_yinlian_top"}, {"title", "使用银联充值"}}});
    initViews();
}

void RechargeViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    auto& center = base::NotificationCenter::defaultCenter();
    paySucceeded_ = center.observe(kWeixinPaySuccessedNotification,
                                   base::bindWeak(this, &RechargeViewController::didPaySuccessed));
    payFailed_ = center.observe(kWeixinPayFailedNotification,
                                base::bindWeak(this, &RechargeViewController::didPayFailed));
}

void RechargeViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    // Empty observations replace the live ones, so once the result page covers this screen a
    // further notification opens no second one. viewWillAppear subscribes again on return.
    paySucceeded_ = {};
    payFailed_ = {};
}

void RechargeViewController::initViews() {
    const double W = view()->frame().width();
    const double H = view()->frame().height();

    auto strip = ui::View::create({0, 0, W, 44});
    strip->setBackgroundColor(ui::Color::white());
    view()->addSubview(strip);
    moneyLbl = ui::Label::create({10, 12, W - 20, 20});
    moneyLbl->setTextColor(Theme::green());
    moneyLbl->setFont(ui::Font::system(14));
    moneyLbl->setText(base::Format::printf("充值金额：%.2lf元", money_));
    strip->addSubview(moneyLbl);

    auto choose = ui::Label::create({10, 56, W - 20, 20});
    choose->setTextColor(ui::Color::grayColor());
    choose->setFont(ui::Font::system(14));
    choose->setText("请选择支付方式");
    view()->addSubview(choose);

    for (int i = 0; i < 3; ++i) {
        // Rows follow each other without a gap, at 88, 132 and 176.
        auto row = CheckIvTextButton::create({0, 88 + 44.0 * i, W, 44});
        const auto& entry = _arrayShow[static_cast<std::size_t>(i)];
        row->setImageAndTitle(entry["image"].get<std::string>(), entry["title"].get<std::string>());
        row->lbl->setTextColor(Theme::green());
        row->setIsSelect(i == 0);
        // The tag carries the row number to clickButton: row 2 gets 123447, and subtracting the
        // base gives 2 again.
        row->setTag(kRowTagBase + i);
        row->addTarget(ui::Control::Event::TouchUpInside, this,
                       &RechargeViewController::clickButton);
        view()->addSubview(row);
        rows.push_back(row);
        // Covers the last half point of the row, for row 0 from 131.5 to 132. It is added after
        // the row so that it lies on top.
        auto line = ui::View::create({0, row->frame().maxY() - 0.5, W, 0.5});
        line->setBackgroundColor(Theme::backgroundGrey());
        view()->addSubview(line);
    }

    // Placed from the bottom edge: with a height of 568 the button spans 440 to 480 and leaves 88
    // points below.
    okButton = ui::Button::create(ui::Button::Type::Custom, {10, H - 128, W - 20, 40});
    okButton->setBackgroundColor(Theme::green());
    okButton->layer().cornerRadius = 5;
    okButton->setClipsToBounds(true);
    okButton->setTitle("确定");
    okButton->setTitleColor(ui::Color::white());
    okButton->addTarget(ui::Control::Event::TouchUpInside,
                        base::bindWeak(this, &RechargeViewController::clickPayFor));
    view()->addSubview(okButton);
}

// The passenger's choice
// ---------------------------------------------------------------------------

void RechargeViewController::clickButton(CheckIvTextButton& tapped) {
    index = tapped.tag() - kRowTagBase;
    // Comparing each row's address with the tapped one selects exactly that row and clears the
    // others in the same pass.
    for (const auto& row : rows) row->setIsSelect(row.get() == &tapped);
}

void RechargeViewController::clickPayFor() {
    if (index == 1) {
        payWithWX();
    } else if (index == 0) {
        payWithZFB();
    } else {
        payWithUP();
    }
}

// Builds the data by which the server assigns the payment to a passenger. With 12.25 yuan the
// total is "1225" in fen, as payWithUP asks for it, and "12.25" otherwise. Without a signed-in
// user or an id, the uid is the text "(null)".
base::Json RechargeViewController::passBack(bool inFen) const {
    const auto user = ZRLoginDefault::currentUser();
    return base::Json{{"uid", user && user->userId.hasValue() ? user->userId.text() : "(null)"},
                      {"total", inFen ? fenText(money_) : base::Format::fixed(money_, 2)},
                      {"isTopUp", "1"}};
}

// Rounding matters because the product can fall just below the whole number: 19.99 * 100 is
// slightly under 1999 as a double, and cutting it off would charge 1998 fen.
std::string RechargeViewController::fenText(double yuan) {
    return base::Format::fixed(yuan * 100, 0);
}

std::string RechargeViewController::passBackText(const base::Json& passBack) {
    // Written as the server reads it: no spaces, values as they are.
    std::string text = "{";
    for (auto it = passBack.begin(); it != passBack.end(); ++it) {
        // A length above 1 means a pair already follows the opening brace, so the comma goes
        // between pairs and never before the first. A value that is not a string is written as an
        // empty one.
        if (text.size() > 1) text += ",";
        text += "\"" + it.key() + "\":\"" + (it->is_string() ? it->get<std::string>() : "") + "\"";
    }
    return text + "}";
}

// Describes the order with a new trade number and the amount in yuan, then waits for the callback,
// where code 0 is success and any other code a failure. The callback holds a shared pointer, which
// keeps this controller alive until the answer arrives.
void RechargeViewController::payWithZFB() {
    KWBAlipayOrderEntity order;
    order.tradeNumber = TradeNumber::next();
    order.productDescription = passBackText(passBack(false));
    order.productName = "使用支付宝付款";
    order.amount = base::Format::fixed(money_, 2);
    order.setPaymentType(3);
    auto self = base::sharedFrom(this);
    KWBAlipayCategory::shareAlipay().alipayWithProductOrder(order, [self](int code) {
        if (code == 0) {
            self->didPaySuccessed();
        } else {
            self->didPayFailed();
        }
    });
}

// The price goes out in fen, the total inside the pass-back text in yuan. The returned flag needs
// no handling here, because sendPayWithName has already raised an alert when the request did not
// reach WeChat.
void RechargeViewController::payWithWX() {
    // The outcome comes back as one of the two notifications.
    WXPayManager::sendPayWithName("72830打车", fenText(money_), passBackText(passBack(false)));
}

// The first of two steps: the server registers the transaction, and only its answer lets
// unionPayTransactionAnswered start the plug-in.
void RechargeViewController::payWithUP() {
    const auto user = ZRLoginDefault::currentUser();
    base::Json params = base::Json::object();
    params["or_id"] = TradeNumber::next();
    params["uid"] = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    params["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    params["amount"] = static_cast<double>(static_cast<float>(money_ * 100));
    params["reqReserved"] = passBackText(passBack(true));
    // Stays up during the request; both callbacks take it down before they show anything else.
    showHudInView(view(), "");
    auto self = base::sharedFrom(this);
    NetworkService::sharedService().postHTTPRequestWithURLString(
        HTTPRequestManager::urlForPath(Endpoints::kUnionPayConsume), params,
        [self](const base::Json& answer) {
            self->hideHud();
            self->unionPayTransactionAnswered(answer);
        },
        [self](const std::string& text) {
            self->hideHud();
            self->unionPayTransactionFailed(text);
        });
}

void RechargeViewController::unionPayTransactionAnswered(const base::Json& answer) {
    base::log("top-up: UnionPay transaction answered");
    if (!answer.is_object()) return showHint("未知错误");  // not JSON
    // Flag 1 means the server has a transaction, whose "tn" the plug-in needs to start. With any
    // other flag the server's own error text is shown.
    if (safeInteger(answer, "flag", 0) == 1) {
        auto sdk = sdk::UnionPaySdk::shared();
        // A missing SDK and a refused start end in the same hint. After a successful start the
        // outcome arrives in UPPayPluginResult.
        if (!sdk || !sdk->startPay(safeString(answer, "tn"), "00", base::sharedFrom(this),
                                   base::weakFrom(this)))
            showHint("用户支付失败");
    } else {
        showHint(safeString(answer, "error"));
    }
}

void RechargeViewController::UPPayPluginResult(const std::string& result) {
    if (result == "success") {
        didPaySuccessed();
    } else if (result == "cancel") {
        showHint("用户取消支付");
    } else {
        showHint("用户支付失败");
    }
}

// The outcome -------------------------------------------------------------------------------------

void RechargeViewController::didPaySuccessed() {
    showHint("谢谢使用");
    // The values are set before the push because the result page reads the total as soon as its
    // view loads.
    auto finish = std::make_shared<RechargeFinishViewController>();
    finish->setMehtod(index);
    finish->setTotalMoney(money_);
    finish->setGiftMoney(giftmoney_);
    if (auto nav = navigationController()) nav->pushViewController(finish, true);
}

// Reached from Alipay and WeChat Pay. The screen and the chosen row stay, so the passenger can
// confirm again.
void RechargeViewController::didPayFailed() {
    showAlertHudInView(view(), "充值失败!");
}

// One particular text means the account was signed in elsewhere; it gets an alert leading to a new
// sign-in, all others a plain failure hint.
void RechargeViewController::unionPayTransactionFailed(const std::string& text) {
    if (text == reSignIn::kAccountSignedInElsewhere) {
        auto alert =
            ui::AlertView::create(text, "", base::sharedFrom(this), reSignIn::kButtonTitle);
        alert->setTag(kReSignInAlertTag);
        alert->show();
    } else {
        Hint::showFailureOfAction(text);
    }
}

// The tag ties the reaction to the sign-in alert; which button was pressed makes no difference.
void RechargeViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kReSignInAlertTag) LoginViewController::presentForReSignIn(*this);
}
