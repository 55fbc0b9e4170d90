/*
 * Runs the payment page from the order to the finished payment. The amount comes from the text
 * field, which the passenger fills when carType is 0 and the server's fare fills otherwise; the
 * chosen discount row is taken off and the chosen payment row decides the channel. clickedOKButton
 * checks the input and sets paying_, startChannel picks the channel, and the outcomes lead to
 * didPaySuccessed, didPayFailed or a hint. Paths that end a payment call finishPaying.
 * getPayAmount is the one place where the discounted amount is worked out, and it also rewrites
 * the lines shown on the next page.
 */
#include "src/payment/PayViewController.h"

#include <cmath>

#include "platform/base/Bind.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "src/common/Hint.h"
#include "src/common/ImageWithColor.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/common/SafeReaders.h"
#include "src/common/Theme.h"
#include "src/model/AppNotifications.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/KWBAlipayCategory.h"
#include "src/payment/LikeMoneyModel.h"
#include "src/payment/MoneyText.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayOrderInfo.h"
#include "src/payment/PayTypeSelectModel.h"
#include "src/payment/PayTypeSelectTableCell.h"
#include "src/payment/SimpleTableHeaderFooterView.h"
#include "src/payment/WXPayManager.h"
#include "src/ride/HomePageViewController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"

namespace {

constexpr const char* kDriverCell = "DriverInfoCell";
constexpr const char* kMoneyCell = "MoneyInputCell";
constexpr const char* kPayTypeCell = "PayTypeGroupCell";
constexpr const char* kCouponsCell = "CouponsGroupCell";
constexpr int kDriverSection = 0;
constexpr int kMoneySection = 1;
// The discount and payment rows are reloaded by these numbers, which cellForRow and didSelectRow
// also use to tell the two lists apart.
constexpr int kPayTypeSection = 2;
constexpr int kCouponsSection = 3;

// A JSON string of a value, quotes and control characters escaped.
std::string quoted(const std::string& value) {
    return base::jsonText(base::Json(value));
}

long long integerReading(const base::Json& value) {
    return NumberValue(value).integerValue();
}

// The fare so far, fen; none when the server's text is no amount or below 0.
std::optional<long long> fareFen(const VIPCarJiJiaEntity& fare) {
    const auto fen = MoneyText::serverFen(fare.money);
    if (!fen || *fen < 0) return std::nullopt;
    return fen;
}

}  // namespace

std::shared_ptr<PayViewController> PayViewController::create() {
    return std::make_shared<PayViewController>();
}

void PayViewController::setOrderObject(const base::Json& orderObject) {
    // The page keeps its own copy even when the store refuses the order, so payment goes by the
    // order given here.
    orderObject_ = orderObject;
    // An order the store refused leaves the stored flag with the stored order.
    if (OrderStateDefault::saveUserOrder(orderObject)) OrderStateDefault::changeOrderState(true);
}

// Set-up -----------------------------------------------------------------------------------------

void PayViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    // Has to come first: the coupon request needs coupons_version, and the row builders need the
    // balance, the coupon and the vouchers.
    initPayInfo();
    setLogPageViewName("支付页面");
    setTitle("72830打车");
    // -1 stands for no discount row chosen.
    currentCouponRow = -1;
    navigationItem().setLeftBarButtonItems({});
    view()->setBackgroundColor(Theme::backgroundGrey());
    base::log("orderObject: orderId ", orderId, ", driver ",
              safeString(jsonValue(orderObject_, "driver") ? *jsonValue(orderObject_, "driver")
                                                           : base::Json(),
                         "name"));
    const base::Json* driver = jsonValue(orderObject_, "driver");
    // Settled before initNavViews and initViews, which decide by it whether the cash button works
    // and whether the amount can be typed.
    carType = driver && safeInteger(*driver, "type", 0) != 0 ? 1 : 0;
    if (auto user = ZRLoginDefault::currentUser())
        coupons = user->Preferentialvolume.integerValue();
    netRequestCoupons();
    setPayTypeGroups();
    setCouponsGroup();
    initNavViews();
    initViews();
}

void PayViewController::initPayInfo() {
    // A page that was given no order falls back to the stored one.
    if (!orderObject_.is_object()) orderObject_ = OrderStateDefault::currentUserOrder();
    orderId = safeString(orderObject_, "orderId");
    const base::Json* driver = jsonValue(orderObject_, "driver");
    hasSingleEntity = DriverHasSingleEntity::transfromToEntityWithDictionary(
        driver && driver->is_object() ? *driver : base::Json::object());
    if (auto user = ZRLoginDefault::currentUser()) {
        // An unreadable balance stays none, so that payWithUserBalance can refuse it; the gift
        // money goes into the caption alone and falls back to 0. A null or missing value counts as
        // 0 for both.
        userBalance = MoneyText::serverFen(&user->userFreeMoney.json(), 0);
        giftMoney = MoneyText::serverFen(&user->userGiveMoney.json(), 0).value_or(0);
    }
    auto info = PayOrderInfo::fromOrderObject(orderObject_);
    likeMoneyGroup = std::move(info.likeMoneyGroup);
    denomination = info.denomination;
    coupons_version = std::move(info.coupons_version);
}

base::Json PayViewController::userFields() const {
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = base::Json::object();
    // Without a user the uid is an empty string, so the field is present in each request built on
    // this.
    fields["uid"] = user ? user->userId.json() : base::Json("");
    return fields;
}

void PayViewController::netRequestCoupons() {
    auto user = ZRLoginDefault::currentUser();
    if (!user) return;
    base::Json fields = userFields();
    fields["token"] = GetToken::getToken(user->token).value_or("");
    fields["coupons_version"] = coupons_version;
    showLoadViewOnView(view());
    // The callbacks hold the page by this pointer, so it stays alive until the answer has come.
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().coupousWithParams(
        fields,
        [me](const Answer&) {
            me->hideLoadViewOnView(me->view());
            me->table->reloadData();
        },
        [me](const Answer& failure) {
            me->hideLoadViewOnView(me->view());
            me->showHintLogin(failure.text());
        });
}

void PayViewController::setPayTypeGroups() {
    // The names are more than labels: startChannel searches them for the channel's word, and
    // getPayAmount puts them in front of the sum in the payment line. Rewording one can leave its
    // channel unreachable.
    const struct {
        const char* name;
        const char* image;
    } rows[] = {{"使用余额支付", "freemoney.png"},
                {"使用支付宝支付", "iconfont_zhifubao_top"},
                {"使用微信支付", "iconfont_weixin_top"},
                {"使用银联支付", "iconfont_yinlian_top"}};
    payTypeGroupArr.clear();
    for (const auto& row : rows) {
        auto model = std::make_shared<PayTypeSelectModel>();
        model->name = row.name;
        model->imageName = row.image;
        payTypeGroupArr.push_back(model);
    }
    payTypeGroupArr[0]->captionString = "余额：" + MoneyText::yuan(userBalance.value_or(0)) +
                                        "元、赠送：" + MoneyText::yuan(giftMoney) + "元";
    // The tick has to agree with currentPayTypeRow, because the payment goes by that index and not
    // by isSelected.
    payTypeGroupArr[0]->isSelected = true;
}

void PayViewController::setCouponsGroup() {
    couponsGroupArr.clear();
    // The coupon has to be row 0, where cellForRow and didTapDiscountRow expect it. Its object
    // stays empty, and that is how checkCouponsAndKims tells it from a voucher.
    auto coupon = std::make_shared<PayTypeSelectModel>();
    coupon->name = "优惠劵" + MoneyText::yuan(denomination.value_or(0)) + "元";
    coupon->imageName = "banlance";
    // Stays none when the server's value was unreadable, although the row's name then shows 0.00.
    coupon->faceValue = denomination;
    couponsGroupArr.push_back(coupon);
    for (const auto& voucher : likeMoneyGroup) {
        auto row = std::make_shared<PayTypeSelectModel>();
        row->name = safeString(&voucher->lmName);
        row->imageName = "daijinjuan";
        row->faceValue = voucher->faceValueFen();
        row->object = voucher;
        couponsGroupArr.push_back(row);
    }
}

void PayViewController::initNavViews() {
    // No way back: the passenger leaves this page only by paying.
    navigationItem().setLeftBarButtonItems(
        {ui::BarButtonItem::withCustomView(ui::Button::create(ui::Button::Type::Custom))});
    auto cash = ui::Button::create(
        ui::Button::Type::Custom,
        {0, ui::Application::sharedApplication().statusBarFrame().height(), 60, 44});
    cash->setTag(kCashButtonTag);
    if (carType == 0) {
        cash->setTitle("已付现金");
        cash->setTitleColor(ui::Color::white());
        cash->titleLabel()->setFont(ui::Font::system(14));
        cash->setContentHorizontalAlignment(ui::Button::HorizontalAlignment::Right);
        cash->addTarget(ui::Control::Event::TouchUpInside, this,
                        &PayViewController::clickNavButton);
    } else {
        // With any other carType the button has no title and no action, and clickNavButton checks
        // the type again.
        cash->setEnabled(false);
    }
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(cash));
}

void PayViewController::initViews() {
    const double W = view()->bounds().width();
    const double H = view()->bounds().height();
    inputMoneyView = ui::View::create({10, 0, W - 20, 45});
    inputMoneyView->setBackgroundColor(ui::Color::white());
    textF = KWBDataInputTextFeild::create({10, 0, W - 40, 45});
    textF->setDecimaldigits(2);
    textF->setDelegate(base::sharedFrom(this));
    textF->setPlaceholder("输入车费总金额（单位／元）");
    if (carType == 0) {
        textF->setEnabled(true);
    } else {
        // The server's fare is written into the same field the passenger would use, so enteredFen
        // serves both kinds of order. Until a fare arrives "0.00" reads as 0 and can't be paid.
        textF->setEnabled(false);
        textF->setText("0.00");
    }
    // The field's view is made before the table because cellForRow hangs it into the amount row.
    inputMoneyView->addSubview(textF);

    table = ui::TableView::create({0, 0, W, H - 104}, ui::TableView::Style::Grouped);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->setDataSource(base::sharedFrom(this));
    table->setTableDelegate(base::sharedFrom(this));
    view()->addSubview(table);

    // Added after the table so that it lies on top where they overlap: with H = 568 the table ends
    // at 464 and the button covers 454 to 494.
    okButton = ui::Button::create(ui::Button::Type::Custom, {10, H - 114, W - 20, 40});
    okButton->layer().cornerRadius = 5;
    okButton->setClipsToBounds(true);
    okButton->setBackgroundImage(imageWithColor(Theme::green()));
    okButton->setTitle("确定");
    okButton->addTarget(ui::Control::Event::TouchUpInside, this,
                        &PayViewController::clickedOKButton);
    view()->addSubview(okButton);
}

// Appearing --------------------------------------------------------------------------------------

void PayViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    auto& center = base::NotificationCenter::defaultCenter();
    // The observations live as long as these members hold them, from appearing to disappearing.
    paidObservation_ = center.observe(kWeixinPaySuccessedNotification,
                                      base::bindWeak(this, &PayViewController::didPaySuccessed));
    failedObservation_ = center.observe(kWeixinPayFailedNotification,
                                        base::bindWeak(this, &PayViewController::didPayFailed));
    if (carType != 0) {
        // The fare is asked for at once and then every two seconds, until an answer with a nonzero
        // et stops the timer. Pushed fares come in through the observer as well.
        timerdidUpdatedVIPCar();
        fareObservation_ =
            center.observe(kVIPCarDidUpdatedNotification,
                           base::bindWeak(this, &PayViewController::didUpdatedVIPCar));
        timer_.startRepeating(2.0, this, &PayViewController::timerdidUpdatedVIPCar);
    }
}

// The user's actions -----------------------------------------------------------------------------

std::optional<long long> PayViewController::enteredFen() const {
    // Unreadable text and a field not yet made both give none, which most callers turn into 0.
    return textF ? MoneyText::fen(std::string_view(textF->text())) : std::nullopt;
}

void PayViewController::clickedOKButton() {
    // A second tap while a payment is under way must not start another one.
    if (paying_) return;
    base::log("orderId: ", orderId);
    if (!shouldBeginPay()) {
        showHint("请输入付款金额！");
        return;
    }
    const long long entered = enteredFen().value_or(0);
    // The tip is in yuan as a double and the input in fen. Rounding matters: 0.29 * 100 is
    // slightly below 29 in binary, and cutting it off would ask for 28 fen.
    if (xiaofei > 0 && entered < std::llround(xiaofei * 100)) {
        showHint("付款金额不得少于小费！您需支付小费" + base::Format::fixed(xiaofei, 2) + "元");
        return;
    }
    // Turns the ticked row into the discount that getPayAmount reads, so it has to run before it.
    checkCouponsAndKims();
    const auto amount = getPayAmount();
    if (!amount) return refuseMoneyFromServer();
    // A discount as large as the amount leaves nothing to pay: 5.00 entered with a coupon of 5.00
    // gives 0. For a fare set by the server a fresh one is requested before the hint.
    if (*amount <= 0) {
        if (carType != 0) timerdidUpdatedVIPCar();
        showHint("当前支付金额为0元，无法进行支付！");
        return;
    }
    // Set after the checks, so that a refused tap leaves the page ready for the next one.
    paying_ = true;
    if (carType == 0) {
        startChannel();
        return;
    }
    auto me = base::sharedFrom(this);
    // The fare in the field may be seconds old, so it is asked for again and payment starts only
    // when the answer says the ride has ended. startChannel then works out the amount from the new
    // text.
    willPayForVIPCarWithCompletion([me](FareCheck fare) {
        if (fare == FareCheck::Ended) return me->startChannel();
        // Both refusals end the payment first, so OK works again afterwards.
        me->finishPaying();
        if (fare == FareCheck::NoFare) return me->refuseMoneyFromServer();
        me->showHint("订单未完成，请等待订单完成后付款");
    });
}

bool PayViewController::shouldBeginPay() const {
    // For a fare set by the server an amount of 0 passes here and is caught later, where the fare
    // is also requested again.
    return carType != 0 || enteredFen().value_or(0) > 0;
}

void PayViewController::checkCouponsAndKims() {
    // With no row chosen the discount is left as it was, so code that sets currentCouponRow to -1
    // has to clear currentCouponsOrKims too.
    if (currentCouponRow < 0 || currentCouponRow >= static_cast<int>(couponsGroupArr.size()))
        return;
    const auto& row = couponsGroupArr[static_cast<std::size_t>(currentCouponRow)];
    if (row->object)
        currentCouponsOrKims = row->object;
    else
        currentCouponsOrKims = Coupon{};
}

// Besides returning the fen to charge it rewrites totalMoneyString and, on success, paymentArray,
// so the last call before the next page decides what that page shows. With 5000 fen entered and a
// coupon of 1000 it returns 4000 and lists a payment line of 40.00 and a discount line of 10.00.
// The result can be 0 or negative, which callers have to check.
std::optional<long long> PayViewController::getPayAmount() {
    const long long entered = enteredFen().value_or(0);
    long long fen = entered;
    totalMoneyString = "支付总金额为" + MoneyText::yuan(entered) + "元";
    std::optional<PaymentEntity> discountLine;
    if (std::holds_alternative<Coupon>(currentCouponsOrKims)) {
        // A chosen coupon without a readable value refuses the payment instead of silently
        // charging the full sum.
        if (!denomination) return std::nullopt;
        discountLine =
            PaymentEntity{"banlance.png", "使用代金券" + MoneyText::yuan(*denomination) + "元"};
        fen = entered - *denomination;
    } else if (const auto* voucher =
                   std::get_if<std::shared_ptr<LikeMoneyModel>>(&currentCouponsOrKims)) {
        const auto value = (*voucher)->faceValueFen();
        if (!value) return std::nullopt;
        // Whole yuan as the voucher names them ("5"), else to the fen.
        const std::string shown =
            *value % 100 == 0 ? std::to_string(*value / 100) : MoneyText::yuan(*value);
        discountLine = PaymentEntity{"daijinjuan.png", "使用代金券" + shown + "元"};
        fen = (*voucher)->amountAfter(entered).value_or(entered);
    }
    const auto& row = payTypeGroupArr[static_cast<std::size_t>(currentPayTypeRow)];
    // Assigned anew rather than appended to, since this runs several times during one payment.
    paymentArray = {PaymentEntity{row->imageName, row->name + MoneyText::yuan(fen) + "元"}};
    if (discountLine) paymentArray.push_back(*discountLine);
    return fen;
}

std::string PayViewController::formatAttachString() const {
    const bool coupon = std::holds_alternative<Coupon>(currentCouponsOrKims);
    const auto* voucher = std::get_if<std::shared_ptr<LikeMoneyModel>>(&currentCouponsOrKims);
    const std::string total = std::to_string(enteredFen().value_or(0)) + ".00";
    // A coupon is sent as isCoupons "1", isKims "-1" and kims_id "0"; a voucher as "0", "1" and
    // its lmID; no discount as "0" for all three.
    const std::string isKims = coupon ? "-1" : voucher ? "1" : "0";
    const std::string kimsId = voucher ? std::to_string(integerReading((*voucher)->lmID)) : "0";
    // The text is put together by hand in a fixed order of keys, and each value goes through
    // quoted so that a quote inside it can't break the JSON.
    return "{\"or_id\":" + quoted(orderId) + ",\"total\":" + quoted(total) +
           ",\"isCoupons\":" + quoted(coupon ? "1" : "0") +
           ",\"coupons_version\":" + quoted(coupons_version) + ",\"isKims\":" + quoted(isKims) +
           ",\"kims_id\":" + quoted(kimsId) + "}";
}

void PayViewController::startChannel() {
    // Worked out again because the fare answer may have changed the field since clickedOKButton
    // looked.
    const auto amount = getPayAmount();
    if (!amount) {
        finishPaying();
        return refuseMoneyFromServer();
    }
    if (*amount <= 0) {
        finishPaying();
        showHint("当前支付金额为0元，无法进行支付！");
        return;
    }
    const std::string& name = payTypeGroupArr[static_cast<std::size_t>(currentPayTypeRow)]->name;
    // The channel is found by a word in the row's name; each name holds just one of the four. A
    // name with none of them ends the payment, which would otherwise block further taps.
    if (name.find("微信") != std::string::npos)
        payWithWX();
    else if (name.find("支付宝") != std::string::npos)
        payWithZFB();
    else if (name.find("银联") != std::string::npos)
        payWithUP();
    else if (name.find("余额") != std::string::npos)
        ispayWithUserBalance();
    else
        finishPaying();
}

void PayViewController::ispayWithUserBalance() {
    auto alert = ui::AlertView::create("是否确定使用余额支付",
                                       "支付金额:" + MoneyText::yuan(getPayAmount().value_or(0)),
                                       base::sharedFrom(this), "取消", {"继续支付"});
    // The tag brings the answer to alertViewClickedButtonAtIndex, which goes on with
    // payWithUserBalance or ends the payment. paying_ stays set while the question is open.
    alert->setTag(kBalanceAlertTag);
    alert->show();
}

void PayViewController::payWithUserBalance() {
    const auto fen = getPayAmount();
    // An unreadable balance is refused as a server fault and not reported as too little money.
    if (!fen || !userBalance) {
        finishPaying();
        return refuseMoneyFromServer();
    }
    // A balance equal to the amount is enough.
    if (*fen > *userBalance) {
        finishPaying();
        showHint("余额不足");
        return;
    }
    const auto* voucher = std::get_if<std::shared_ptr<LikeMoneyModel>>(&currentCouponsOrKims);
    // One number carries the discount here: -1 for the coupon, the voucher's lmID, or 0 for none.
    const long long kid = std::holds_alternative<Coupon>(currentCouponsOrKims) ? -1
                          : voucher ? integerReading((*voucher)->lmID)
                                    : 0;
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = userFields();
    fields["orid"] = orderId;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    fields["couponsVer"] = coupons_version;
    fields["kid"] = std::to_string(kid);
    // Both sums go out as yuan texts: amount is what remains after the discount, total what was
    // entered, for example "40.00" and "50.00".
    fields["amount"] = MoneyText::yuan(*fen);
    fields["total"] = MoneyText::yuan(enteredFen().value_or(0));
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().freeMoneyWithParams(
        fields, [me](const Answer&) { me->didPaySuccessed(); },
        [me](const Answer& failure) {
            me->finishPaying();
            me->showHintLogin(failure.text(), true);
        });
}

void PayViewController::payWithZFB() {
    KWBAlipayOrderEntity order;
    // The server matches Alipay's notice to the order by it.
    order.tradeNumber = orderId;
    // The discount and order details travel as JSON in the description.
    order.productDescription = formatAttachString();
    order.productName = "使用支付宝付款";
    order.amount = MoneyText::yuan(getPayAmount().value_or(0));
    order.setPaymentType(3);
    auto me = base::sharedFrom(this);
    KWBAlipayCategory::shareAlipay().alipayWithProductOrder(order, [me](int code) {
        if (code == KWBAlipayCategory::kPaid) return me->didPaySuccessed();
        // With these two codes the outcome is still open, so the page reports neither success nor
        // failure and leaves the stored order's state alone.
        if (code == KWBAlipayCategory::kProcessing || code == KWBAlipayCategory::kUnknown) {
            me->finishPaying();
            return me->showPendingAlert();
        }
        me->didPayFailed();
    });
}

void PayViewController::payWithWX() {
    const long long fen = getPayAmount().value_or(0);
    // The outcome arrives later as one of WeChat's two notifications.
    WXPayManager::sendPayWithName("72830打车", std::to_string(fen), formatAttachString());
    // Nothing here waits for the outcome: the observers set in viewWillAppear bring it to
    // didPaySuccessed or didPayFailed.
    finishPaying();
}

void PayViewController::payWithUP() {
    const long long fen = getPayAmount().value_or(0);
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = base::Json::object();
    fields["or_id"] = orderId;
    fields["uid"] = userFields()["uid"];
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    // Sent as a JSON number of fen, unlike the yuan texts of the balance payment.
    fields["amount"] = fen;
    fields["reqReserved"] = formatAttachString();
    showHudInView(view(), "");
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().consumeWithParams(
        fields,
        [me](const Answer& answer) {
            // UnionPay takes two steps: the server answers with tn, and the SDK is started with
            // it. Once started, the payment stays open until UPPayPluginResult; if the start is
            // refused, it is ended here.
            const std::string tn = safeString(answer.json(), "tn");
            if (!sdk::UnionPaySdk::shared()->startPay(tn, "00", me, me)) {
                me->finishPaying();
                me->showHint("用户支付失败");
            }
        },
        [me](const Answer& failure) {
            me->finishPaying();
            me->showHintLogin(failure.text(), true);
        });
    hideHud();
}

void PayViewController::clickNavButton() {
    if (carType != 0 || paying_) return;
    // Set before the question appears, so neither OK nor a second tap here can start another
    // payment; cancelling ends it again.
    paying_ = true;
    auto alert = ui::AlertView::create("提示", "现金付款不支持使用优惠券", base::sharedFrom(this),
                                       "取消", {"确定"});
    alert->setTag(kCashAlertTag);
    alert->show();
}

void PayViewController::payWithCash() {
    // Replaces lines left by an earlier attempt with another channel.
    paymentArray = {PaymentEntity{"", "现金支付"}};
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = userFields();
    fields["or_id"] = orderId;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    fields["coupons_version"] = coupons_version;
    // A ticked discount is ignored for cash: the request says none was used, as the alert has told
    // the passenger. No amount is sent either.
    fields["isCoupons"] = "0";
    fields["isKims"] = "0";
    fields["kims_id"] = "0";
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().payCashWithParams(
        fields,
        [me](const Answer&) {
            // Has to be set before didPaySuccessed, which hands it to the next page.
            me->isPayCash = true;
            me->didPaySuccessed();
        },
        [me](const Answer& failure) {
            me->finishPaying();
            me->showHintLogin(failure.text(), true);
        });
}

void PayViewController::touchesBegan(const std::vector<ui::Touch>&) {
    if (textF) textF->resignFirstResponder();
}

// The table --------------------------------------------------------------------------------------

int PayViewController::numberOfRows(ui::TableView&, int section) {
    // The two lists have one row per model, so cellForRow can use the row as an index; the driver
    // and the amount have a single row.
    switch (section) {
        case kPayTypeSection:
            return static_cast<int>(payTypeGroupArr.size());
        case kCouponsSection:
            return static_cast<int>(couponsGroupArr.size());
        default:
            return 1;
    }
}

std::shared_ptr<ui::TableViewCell> PayViewController::cellForRow(ui::TableView& tableView,
                                                                 ui::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.section == kDriverSection) {
        auto cell = std::dynamic_pointer_cast<WaitingOnTheTrainTableViewCell>(
            tableView.dequeueReusableCell(kDriverCell));
        if (!cell) cell = WaitingOnTheTrainTableViewCell::create(kDriverCell);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setDriver(hasSingleEntity);
        return cell;
    }
    if (indexPath.section == kMoneySection) {
        auto cell = tableView.dequeueReusableCell(kMoneyCell);
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCell::Style::Default, kMoneyCell);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // There is one input view for the whole page. It is hung into the first amount cell and
        // not moved by later reloads, so the typed text survives them.
        if (!inputMoneyView->superview()) cell->contentView()->addSubview(inputMoneyView);
        return cell;
    }
    const bool payType = indexPath.section == kPayTypeSection;
    const char* identifier = payType ? kPayTypeCell : kCouponsCell;
    auto cell = std::dynamic_pointer_cast<PayTypeSelectTableCell>(
        tableView.dequeueReusableCell(identifier));
    if (!cell) cell = PayTypeSelectTableCell::create(identifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    const auto& model = payType ? payTypeGroupArr[row] : couponsGroupArr[row];
    bool refused = false;
    // The coupon's value is in fen and coupons in yuan: with coupons at 20, a value of 2000 is
    // accepted and 2001 is refused.
    if (!payType && row == 0 && denomination.value_or(0) > coupons * 100) {
        // The passenger's coupons do not cover this order's coupon.
        model->name = "优惠券不足" + MoneyText::yuan(denomination.value_or(0)) + "元，暂不能使用";
        model->imageName = "nobanlance";
        refused = true;
    }
    cell->setPayType(model);
    cell->setNameColor(refused ? ui::Color::grayColor() : ui::Color::black());
    // Colour and touch are set for accepted rows too, because a reused cell keeps what an earlier
    // row gave it.
    cell->setUserInteractionEnabled(!refused);
    return cell;
}

double PayViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case kDriverSection:
            return 88;
        case kMoneySection:
            return 46;
        default:
            return 44;
    }
}

double PayViewController::heightForHeader(ui::TableView&, int section) {
    // The sections without a title get a header of next to no height.
    return section == kPayTypeSection || section == kCouponsSection ? 40 : 0.01;
}

std::shared_ptr<ui::View> PayViewController::viewForHeader(ui::TableView&, int section) {
    if (section != kPayTypeSection && section != kCouponsSection) return nullptr;
    auto header = SimpleTableHeaderFooterView::create();
    if (section == kCouponsSection)
        header->setTitle("使用抵用劵");
    else if (xiaofei > 0)
        header->setTitle("请选择支付方式，并请支付计价器以外的" + base::Format::fixed(xiaofei, 0) +
                         "元小费");
    else
        header->setTitle("请选择支付方式");
    return header;
}

void PayViewController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == kPayTypeSection) {
        // Tapping the chosen row doesn't clear it, so one payment row stays chosen.
        if (indexPath.row == currentPayTypeRow) return;
        payTypeGroupArr[static_cast<std::size_t>(currentPayTypeRow)]->isSelected = false;
        payTypeGroupArr[static_cast<std::size_t>(indexPath.row)]->isSelected = true;
        // The old row is reloaded along with the new one to remove its tick, so currentPayTypeRow
        // must not change until after this.
        tableView.reloadRows({{kPayTypeSection, currentPayTypeRow}, indexPath}, false);
        currentPayTypeRow = indexPath.row;
    } else if (indexPath.section == kCouponsSection) {
        didTapDiscountRow(indexPath.row);
    }
}

// The coupon's value decides for every discount row whether the amount is enough.
void PayViewController::didTapDiscountRow(int row) {
    const auto& model = couponsGroupArr[static_cast<std::size_t>(row)];
    // With a coupon of 10.00 and 9.00 entered, a tap on any discount row is refused; an equal
    // amount is enough.
    if (enteredFen().value_or(0) < denomination.value_or(0)) {
        showHint(row == 0 ? "支付金额尚不足以使用优惠劵" : "支付金额尚不足以使用代金劵");
        model->isSelected = false;
        currentCouponRow = -1;
        currentCouponsOrKims = std::monostate{};
    } else {
        model->isSelected = !model->isSelected;
        // Ticking only records the row and clears the others; the discount itself is set by
        // checkCouponsAndKims when OK is tapped. Unticking clears it straight away.
        if (model->isSelected) {
            currentCouponRow = row;
            for (const auto& other : couponsGroupArr)
                if (other != model) other->isSelected = false;
        } else {
            currentCouponRow = -1;
            currentCouponsOrKims = std::monostate{};
        }
    }
    // reloadRow is the row touched last, which may have just lost its tick, so both are drawn
    // again.
    table->reloadRows({{kCouponsSection, reloadRow}, {kCouponsSection, row}}, false);
    reloadRow = row;
}

// The amount field -------------------------------------------------------------------------------

bool PayViewController::textFieldShouldChangeCharacters(ui::TextField& field, std::size_t,
                                                        std::size_t,
                                                        const std::string& replacement) {
    // A line break closes the keyboard and is kept out of the text; other input is left to the
    // field.
    if (replacement != "\n") return true;
    field.resignFirstResponder();
    return false;
}

bool PayViewController::textFieldShouldReturn(ui::TextField& field) {
    // The unit is added before the field gives up focus. MoneyText::fen takes it off again when
    // the amount is read.
    field.setText(field.text() + "元");
    field.resignFirstResponder();
    return true;
}

// Discounts that the lowered amount no longer covers are unmarked.
void PayViewController::textFieldDidEndEditing(ui::TextField&) {
    // Unreadable text counts as 0, so a ticked discount with a value above 0 is dropped.
    const long long entered = enteredFen().value_or(0);
    for (std::size_t i = 0; i < couponsGroupArr.size(); ++i) {
        const auto& model = couponsGroupArr[i];
        // A discount equal to the amount stays ticked: 1000 fen against 1000 entered passes here.
        if (!model->isSelected || model->faceValue.value_or(0) <= entered) continue;
        model->isSelected = false;
        currentCouponRow = -1;
        currentCouponsOrKims = std::monostate{};
        const int row = static_cast<int>(i);
        table->reloadRows({{kCouponsSection, reloadRow}, {kCouponsSection, row}}, false);
        reloadRow = row;
    }
}

// The answers ------------------------------------------------------------------------------------

void PayViewController::timerdidUpdatedVIPCar() {
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = userFields();
    fields["or_id"] = orderId;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().everMoneyWithParams(
        fields,
        [me](const Answer& answer) {
            auto fare = answer.record<VIPCarJiJiaEntity>();
            // An answer that is no fare record changes nothing, and the timer goes on asking.
            if (!fare) return;
            // An unreadable or negative fare leaves the last one in the field.
            if (const auto fen = fareFen(*fare)) me->textF->setText(MoneyText::yuan(*fen));
            if (fare->et.integerValue() != 0) me->timer_.stop();
        },
        [me](const Answer& failure) { me->showHintLogin(failure.text()); });
}

// The pushed fare is read as the decimal it is: "25.6" shows and charges 25.60.
void PayViewController::didUpdatedVIPCar(const base::Notification& notification) {
    const base::Json* data = jsonValue(notification.userInfo, "data");
    // A missing or null sum is the readers' 0, as for any money from the server.
    const auto fen = MoneyText::serverFen(data ? jsonValue(*data, "sum") : nullptr, 0);
    // An unreadable or negative sum leaves the field as it is.
    if (fen && *fen >= 0) textF->setText(MoneyText::yuan(*fen));
}

void PayViewController::willPayForVIPCarWithCompletion(std::function<void(FareCheck)> completion) {
    auto user = ZRLoginDefault::currentUser();
    base::Json fields = userFields();
    fields["or_id"] = orderId;
    fields["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    auto me = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().everMoneyWithParams(
        fields,
        [me, completion](const Answer& answer) {
            auto fare = answer.record<VIPCarJiJiaEntity>();
            // The fare shown before is no answer: only this one's amount may be paid.
            const auto fen = fare ? fareFen(*fare) : std::nullopt;
            // Each answer reaches completion exactly once, as Ended, NotEnded or NoFare; the
            // caller relies on that to end the payment or go on.
            if (!fen) return completion(FareCheck::NoFare);
            // Written before completion runs, because startChannel reads the amount back from the
            // field.
            me->textF->setText(MoneyText::yuan(*fen));
            if (fare->et.integerValue() == 0) return completion(FareCheck::NotEnded);
            // A ride that has ended has its final fare, so the repeated requests can stop.
            me->timer_.stop();
            completion(FareCheck::Ended);
        },
        [me, completion](const Answer& failure) {
            completion(FareCheck::NotEnded);
            me->showHintLogin(failure.text(), true);
        });
}

void PayViewController::didPaySuccessed() {
    finishPaying();
    // Undoes the flag that setOrderObject set, marking the stored order as settled before the page
    // changes.
    OrderStateDefault::changeOrderState(false);
    pushToPaySuccessViewController();
}

void PayViewController::refuseMoneyFromServer() {
    Hint::showFailureOfAction(kServerFault);
}

void PayViewController::didPayFailed() {
    finishPaying();
    showAlertHudInView(view(), "付款失败!");
}

void PayViewController::showPendingAlert() {
    KWBAlipayCategory::showPendingAlert();
}

void PayViewController::pushToPaySuccessViewController() {
    auto finish = PayFinishViewController::create();
    // The next page reads these while its view loads, so they are filled in before the push.
    // payAmount is the sum entered, without the discount.
    finish->paymentArray = paymentArray;
    finish->totalMoneyString = totalMoneyString;
    finish->payAmount = enteredFen().value_or(0);
    finish->isPayCash = isPayCash;
    if (auto nav = navigationController()) nav->pushViewController(finish, true);
}

void PayViewController::showHintLogin(const std::string& text, bool asked) {
    // Failures are told apart by their text. Being signed in elsewhere comes before everything and
    // asks for a new sign-in, even when the text came from the fare timer.
    if (text == kSignedInElsewhere) return showReSignInAlert(text, alertLogin, kLoginAlertTag);
    if (text == kCouponShortText) return;
    // The coupon check and the fare's timer drop the network-failure texts; a payment that the
    // passenger asked for says why it failed.
    if (asked) {
        Hint::showFailureOfAction(text);
    } else {
        showHint(text);
    }
}

void PayViewController::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    switch (alertView.tag()) {
        case kLoginAlertTag: {
            // Both buttons lead to the sign-in page.
            LoginViewController::presentForReSignIn(*this);
            break;
        }
        case kBalanceAlertTag:
            // Button 1 is the confirming one. Any other has to end the payment, since paying_ was
            // set before the question was shown.
            if (buttonIndex == 1) return payWithUserBalance();
            finishPaying();
            break;
        case kCashAlertTag:
            if (buttonIndex == 1) return payWithCash();
            finishPaying();
            break;
        default:
            break;
    }
}

void PayViewController::UPPayPluginResult(const std::string& result) {
    // On success didPaySuccessed calls finishPaying once more, so that method has to bear being
    // called twice.
    finishPaying();
    if (result == "success") return didPaySuccessed();
    // Anything but "success" and "cancel" counts as a failure.
    showHint(result == "cancel" ? "用户取消支付" : "用户支付失败");
}

// Disappearing -----------------------------------------------------------------------------------

void PayViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    if (textF) textF->resignFirstResponder();
    // Dropping the observations stops the notifications while the page is off screen;
    // viewWillAppear makes new ones.
    paidObservation_ = {};
    failedObservation_ = {};
    fareObservation_ = {};
}
