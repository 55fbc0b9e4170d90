#include "src/account/TravelRecordViewController.h"
#include "platform/base/Bind.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/PayViewController.h"

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string afterLast(const std::string& text, const std::string& marker) {
    return text.substr(text.rfind(marker) + marker.size());
}

}  // namespace

std::string TravelRecordViewController::pageAddress() const {
    const auto user = ZRLoginDefault::currentUser();
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    const std::string token = user ? user->token.value_or("(null)") : "(null)";
    return apiPageAddress("Shop/trip/triplists/id/" + uid + "/token/" + token);
}

bool TravelRecordViewController::isPhoneNumber(const std::string& text) {
    return text.size() >= 3 && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-';
           });
}

bool TravelRecordViewController::isOrderId(const std::string& text) {
    return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

bool TravelRecordViewController::webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                                        Navigation, Frame frame) {
    const bool phone = url.find(kPhoneMarker) != std::string::npos;
    if (!phone && url.find(kPayMarker) == std::string::npos) return true;
    // The app's own links never load. They act only from the records page itself.
    const bool fromRecords = frame == Frame::Main && isServerPage(view.currentURL());
    if (phone) {
        const std::string number = afterLast(url, kPhoneMarker);
        if (fromRecords && startsWith(url, kPhoneMarker) && isPhoneNumber(number)) {
            didCLickedPhoneTo(number);
        } else {
            base::log("travel records: refused a phone link");
        }
        return false;
    }
    const std::string orderId = afterLast(url, kPayMarker);
    if (fromRecords && startsWith(url, kPayMarker) && isOrderId(orderId)) {
        didClickedPayOrder(orderId);
    } else {
        base::log("travel records: refused a payment link");
    }
    return false;
}

void TravelRecordViewController::didCLickedPhoneTo(const std::string& phone) {
    ui::Application::sharedApplication().openURL("tel://" + phone);
}

void TravelRecordViewController::didClickedPayOrder(const std::string& orderId) {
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
            self->hideHud();
            self->showHint(answer.text());
        });
}

void TravelRecordViewController::payInfoArrived(const std::string& orderId,
                                                const base::Json& answer) {
    hideHud();
    const float tip = static_cast<float>(NumberValue(safeNumber(answer, "tip", 0)).doubleValue());
    if (auto user = ZRLoginDefault::currentUser()) user->xiaofei = NumberValue(double(tip));
    const base::Json* driver = jsonValue(answer, "date");
    const std::string info = answer.dump(-1, ' ', false, base::Json::error_handler_t::replace);
    base::Json order = base::Json::object();
    order["orderId"] = orderId;
    order["driver"] = driver ? *driver : base::Json();
    order["info"] = base::Json::binary(base::Bytes(info.begin(), info.end()));
    openPaymentPage(order, tip);
}

void TravelRecordViewController::openPaymentPage(const base::Json& orderObject, float xiaofei) {
    auto pay = std::make_shared<PayViewController>();
    pay->setOrderObject(orderObject);
    pay->setXiaofei(xiaofei);
    if (auto nav = navigationController()) nav->pushViewController(pay, true);
}
