/*
 * Builds the records page's address and steps in before a load to act on the app's own links. A
 * phone link is handed to the system. A payment link first fetches the order's payment details,
 * which payInfoArrived packs for the payment screen before pushing it. payInfoPending_ is set
 * while that request runs, and together with pageCovered it keeps repeated links from opening a
 * second payment page.
 */
#include "src/account/TravelRecordViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "src/account/TravelRecordLink.h"
#include "src/common/Hint.h"
#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/PayViewController.h"

std::string TravelRecordViewController::pageAddress() const {
    const auto user = ZRLoginDefault::currentUser();
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    // A missing user and a user without a token both give the text "(null)", so the address keeps
    // its shape.
    const std::string token = user ? user->token.value_or("(null)") : "(null)";
    return apiPageAddress("Shop/trip/triplists/id/" + uid + "/token/" + token);
}

bool TravelRecordViewController::webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                                        Navigation kind, Frame frame) {
    const auto link = TravelRecordLink::of(url);
    if (link.kind == TravelRecordLink::Kind::None) return true;
    // The app's own links never load. They act only for the passenger's tap on the records
    // page itself.
    const bool fromRecords = byPassengersTap(kind, frame) && isServerPage(view.currentURL());
    const bool phone = link.kind == TravelRecordLink::Kind::Phone;
    // The refusal is tested first, so a link that fails either check is logged without its number
    // or order id and has no other effect.
    if (!fromRecords || !link.taken) {
        base::logImportant(base::Log::Important::PageAddress,
                           phone ? "travel records: refused a phone link"
                                 : "travel records: refused a payment link");
    } else if (!phone && (payInfoPending_ || pageCovered())) {
        // The page asked again while its payment page is on its way or open: one is enough.
        base::log("travel records: the payment page is open already");
    } else if (phone) {
        didCLickedPhoneTo(link.value);
    } else {
        didClickedPayOrder(link.value);
    }
    // Refused links end here too, so the web view does not try to load either scheme.
    return false;
}

void TravelRecordViewController::didCLickedPhoneTo(const std::string& phone) {
    ui::Application::sharedApplication().openURL("tel://" + phone);
}

void TravelRecordViewController::didClickedPayOrder(const std::string& orderId) {
    // Set before the request goes out and cleared by both completions. A path that left it set
    // would block further payment links for as long as this screen lives.
    payInfoPending_ = true;
    showHudInView(view(), "");
    const auto user = ZRLoginDefault::currentUser();
    base::Json params = base::Json::object();
    params["token"] = GetToken::getToken(user ? user->token : std::nullopt).value_or("");
    params["uid"] = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    params["or_id"] = orderId;
    auto self = base::sharedFrom(this);
    HTTPRequestManager::sharedHTTPRequestManager().getOrderPayInfoWithParams(
        params,
        [self, orderId](const Answer& answer) { self->payInfoArrived(orderId, answer.json()); },
        [self](const Answer& answer) {
            self->payInfoPending_ = false;
            self->hideHud();
            Hint::showFailureOfAction(answer.text());
        });
}

void TravelRecordViewController::payInfoArrived(const std::string& orderId,
                                                const base::Json& answer) {
    payInfoPending_ = false;
    hideHud();
    const float tip = static_cast<float>(NumberValue(safeNumber(answer, "tip", 0)).doubleValue());
    // The tip also goes into the user's record; without a user it reaches the payment page through
    // the argument alone.
    if (auto user = ZRLoginDefault::currentUser()) user->xiaofei = NumberValue(double(tip));
    // When this gives null, the driver entry below becomes a null Json, so the key is present
    // either way.
    const base::Json* driver = jsonValue(answer, "date");
    const std::string info = base::jsonText(answer, -1);
    base::Json order = base::Json::object();
    order["orderId"] = orderId;
    order["driver"] = driver ? *driver : base::Json();
    // The whole answer goes along, as the bytes of its text.
    order["info"] = base::Json::binary(base::Bytes(info.begin(), info.end()));
    openPaymentPage(order, tip);
}

void TravelRecordViewController::openPaymentPage(const base::Json& orderObject, float xiaofei) {
    auto pay = std::make_shared<PayViewController>();
    pay->setOrderObject(orderObject);
    pay->setXiaofei(xiaofei);
    // Nothing opens if another screen has covered the page, or the page has lost its navigation
    // controller, while the details were on their way.
    pushForPage(pay);
}
