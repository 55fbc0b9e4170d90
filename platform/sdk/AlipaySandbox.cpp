/*
 * Acts as the payment service inside the process: an order is parsed and verified, and its outcome
 * is turned into a result address that is opened on the app itself. payOrder parks the completion
 * in waiting_, and each outcome, whether a fault, a scripted status or a tap, goes through answer,
 * which notes the address in answerURL_ and posts its opening to the main loop.
 * processOrderWithPaymentResult compares the address that comes back with answerURL_ and hands its
 * fields to the parked completion.
 */
#include "platform/sdk/AlipaySandbox.h"

#include <array>
#include <string_view>

#include "platform/base/Crypto.h"
#include "platform/base/Log.h"
#include "platform/base/PercentEncoding.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"
#include "platform/sdk/AppUrl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace sdk {

namespace {

base::SharedInstance<AlipaySdk> sharedAlipaySdk;
// Only resultFromURL holds a status to this list; a waiting payment passes on whatever status its
// address carries.
constexpr std::array<const char*, 5> kStatuses = {"9000", "8000", "4000", "6001", "6002"};

// The order's keys in their one allowed order; any may be left out but none may move.
constexpr std::array<std::string_view, 15> kOrderKeys = {"partner",
                                                         "seller_id",
                                                         "out_trade_no",
                                                         "subject",
                                                         "body",
                                                         "total_fee",
                                                         "notify_url",
                                                         "service",
                                                         "payment_type",
                                                         "_input_charset",
                                                         "it_b_pay",
                                                         "show_url",
                                                         "extra_common_param",
                                                         "sign",
                                                         "sign_type"};

// Accepts digits, a point and exactly two decimals, above zero: in "12.50" the point is at 2 and 5
// - 2 = 3. "100", ".50" and "1.5" are refused.
bool isAmount(const std::string& text) {
    const auto point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() - point != 3) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9')) return false;
    // "0.00" has nothing but zeros and the point, so it is refused; "0.01" passes on its 1.
    return text.find_first_not_of("0.") != std::string::npos;
}

}  // namespace

std::shared_ptr<AlipaySdk> AlipaySdk::shared() {
    // Owned by a shared_ptr from the start, because answer and the alert's handler rely on
    // weak_from_this.
    return sharedAlipaySdk.get([] { return std::make_shared<AlipaySandbox>(); });
}
void AlipaySdk::setShared(std::shared_ptr<AlipaySdk> sdk) {
    sharedAlipaySdk.set(std::move(sdk));
}

// The settings are copied once, here; a later change to them does not reach this object.
AlipaySandbox::AlipaySandbox()
    : AlipaySandbox(Merchant{base::Settings::shared().text("alipay.partner"),
                             base::Settings::shared().text("alipay.seller"),
                             base::Settings::shared().text("alipay.publicKey")}) {}

AlipaySandbox::AlipaySandbox(Merchant merchant) : merchant_(std::move(merchant)) {}

// The body holds a JSON text with raw quotes, so a value ends only where a quote is followed by
// "&" and one of the keys (or at the very end); that key must come later in the order.
AlipaySandbox::CheckedOrder AlipaySandbox::checkOrder(const std::string& orderString,
                                                      const Merchant& merchant) {
    CheckedOrder checked;
    std::string_view rest(orderString);
    // The lowest key index the next field may have; it only grows, which is what keeps the order
    // fixed.
    std::size_t next = 0;
    std::size_t signedLength = std::string::npos;
    while (!rest.empty()) {
        std::size_t index = next;
        // Matching up to the opening quote keeps "sign" from being taken for "sign_type". Keys
        // left out are skipped over.
        while (index < kOrderKeys.size() &&
               !rest.starts_with(std::string(kOrderKeys[index]) + "=\""))
            ++index;
        if (index == kOrderKeys.size()) {
            checked.fault = "字段顺序或格式错误";
            return checked;
        }
        const std::string_view key = kOrderKeys[index];
        // The signed text stops before the "&" that precedes the signature. In
        // partner="1"&sign="x" the whole is 20 long and the rest 8, so 20 - 8 - 1 = 11, the length
        // of partner="1". A signature in first place would wrap round to npos and count as absent.
        if (key == "sign") signedLength = orderString.size() - rest.size() - 1;
        rest.remove_prefix(key.size() + 2);
        std::size_t end = std::string_view::npos;
        std::size_t following = kOrderKeys.size();
        // All the keys are tried, not just the later ones, and the nearest match wins; a misplaced
        // key is thus noticed instead of being swallowed into this value.
        for (std::size_t other = 0; other < kOrderKeys.size(); ++other) {
            const auto at = rest.find("\"&" + std::string(kOrderKeys[other]) + "=\"");
            if (at < end) {
                end = at;
                following = other;
            }
        }
        // A key that repeats or goes back is a fault: subject (3) after total_fee (5), for
        // example.
        if (end != std::string_view::npos && following <= index) {
            checked.fault = "字段顺序或格式错误";
            return checked;
        }
        if (end == std::string_view::npos) {
            // The last field must close with a quote as the final character; the test for empty
            // comes first because back() needs at least one character.
            if (rest.empty() || rest.back() != '"') {
                checked.fault = "字段顺序或格式错误";
                return checked;
            }
            end = rest.size() - 1;
        }
        checked.fields[std::string(key)] = std::string(rest.substr(0, end));
        // Skips the closing quote and the "&". The last field has no "&": for RSA" the size is 4
        // and end + 2 is 5, so the cut is held to 4.
        rest.remove_prefix(std::min(rest.size(), end + 2));
        next = index + 1;
    }
    // A missing field reads as empty text, which the checks below then treat like a wrong value.
    const auto field = [&](const char* key) {
        const auto it = checked.fields.find(key);
        return it == checked.fields.end() ? std::string() : it->get<std::string>();
    };
    // The first failing check names the fault. Empty merchant values are refused explicitly, since
    // an order without the field would otherwise equal them. The signature comes last and is
    // verified over the raw order text, with the sign value percent-decoded first.
    if (field("partner") != merchant.partner || merchant.partner.empty())
        checked.fault = "合作身份者ID错误";
    else if (field("seller_id") != merchant.seller || merchant.seller.empty())
        checked.fault = "卖家账号错误";
    else if (field("service") != "mobile.securitypay.pay" || field("_input_charset") != "utf-8")
        checked.fault = "接口名称或编码错误";
    else if (field("out_trade_no").empty() || field("out_trade_no").size() > 64)
        checked.fault = "商户订单号错误";
    else if (!isAmount(field("total_fee")))
        checked.fault = "金额错误";
    else if (field("sign_type") != "RSA" || signedLength == std::string::npos)
        checked.fault = "签名类型错误";
    else if (!base::Crypto::rsaSha1VerifyBase64(
                 base::Crypto::pem(merchant.publicKey, "PUBLIC KEY"),
                 std::string_view(orderString).substr(0, signedLength),
                 base::percentDecode(field("sign"))))
        checked.fault = "签名验证失败";
    return checked;
}

void AlipaySandbox::payOrder(const std::string& orderString, const std::string& scheme,
                             Completion completion) {
    waiting_ = std::move(completion);
    // Empty means that no outcome exists yet, so any address opened while the alert is up is
    // turned away.
    answerURL_.clear();
    const auto checked = checkOrder(orderString, merchant_);
    // Faults are settled before the script is looked at, so a bad order does not use up a scripted
    // status.
    if (!checked.fault.empty()) {
        answer(scheme, "4000", checked.fault);
        return;
    }
    if (!scripted_.empty()) {
        const auto status = scripted_.front();
        scripted_.pop_front();
        answer(scheme, status, "");
        return;
    }
    const auto total = checked.fields.value("total_fee", "");
    auto alert =
        ui::AlertView::create("支付宝（沙箱）", checked.fields.value("subject", "") + "\n¥" + total,
                              {}, "取消", {"付款"});
    // The weak pointer lets the sandbox go away while the alert is still up; a tap then does
    // nothing. Index 1 is paying, and any other index ends as 6001.
    alert->setClickHandler([self = weak_from_this(), scheme](ui::AlertView&, int index) {
        if (auto sandbox = self.lock())
            sandbox->answer(scheme, index == 1 ? "9000" : "6001", index == 1 ? "" : "用户中途取消");
    });
    alert->show();
}

// Statuses queue up, one for each order that passes its checks: after "8000" and then none, the
// first payment ends with 8000 and the second without a status.
void AlipaySandbox::scriptNextStatus(std::optional<std::string> status) {
    scripted_.push_back(std::move(status));
}

// Without a status the key is left out altogether, not sent empty. The host "safepay" is the one
// resultFromURL looks for.
std::string AlipaySandbox::resultURL(const std::string& scheme,
                                     const std::optional<std::string>& status,
                                     const std::string& memo) {
    std::string url = scheme + "://safepay/?";
    if (status) url += "resultStatus=" + base::percentEncode(*status, "&=+#?/") + "&";
    return url + "memo=" + base::percentEncode(memo, "&=+#?/") + "&result=";
}

// The app hears of the result by its address, as from the Alipay app; should the app not
// hand the address back, the payment still ends, as when Alipay pays in its own web page.
void AlipaySandbox::answer(const std::string& scheme, const std::optional<std::string>& status,
                           const std::string& memo) {
    answerURL_ = resultURL(scheme, status, memo);
    // Posting lets payOrder return before its completion runs. The lambda holds its own copy of
    // the address, as answerURL_ is cleared when the payment ends.
    base::RunLoop::main().post([self = weak_from_this(), url = answerURL_] {
        ui::Application::sharedApplication().openURLOnApp(url);
        // Locked only after the app has opened the address, so a sandbox released during that call
        // is left alone.
        auto sandbox = self.lock();
        if (sandbox && sandbox->waiting_) sandbox->processOrderWithPaymentResult(url, nullptr);
    });
}

// Needs the host "safepay" and a known status; a missing memo or result becomes empty text, so a
// result given back has all three keys. A status of 5000 yields none.
std::optional<base::Json> AlipaySandbox::resultFromURL(const std::string& url) {
    const auto parsed = AppUrl::parse(url);
    if (!parsed || parsed->host != "safepay") return std::nullopt;
    const auto status = parsed->items.find("resultStatus");
    if (status == parsed->items.end()) return std::nullopt;
    bool known = false;
    for (const char* code : kStatuses) known = known || status->second == code;
    if (!known) return std::nullopt;
    base::Json result = base::Json::object();
    result["resultStatus"] = status->second;
    const auto text = [&](const char* key) {
        const auto it = parsed->items.find(key);
        return it == parsed->items.end() ? std::string() : it->second;
    };
    result["memo"] = text("memo");
    result["result"] = text("result");
    return result;
}

// A waiting payment ends only with the answer this library gave it, whatever that carries (an
// unknown status or none included: its caller must hear that the payment is over). Any other
// address, one opened on the app while the passenger is still asked, is no answer.
void AlipaySandbox::processOrderWithPaymentResult(const std::string& url, Completion completion) {
    // While a payment waits, the completion passed in is not used: the result goes to the one
    // given to payOrder.
    if (waiting_) {
        const auto parsed = AppUrl::parse(url);
        if (answerURL_.empty() || url != answerURL_ || !parsed) {
            base::logImportant(
                "Alipay result address ignored: not the answer to the payment under way");
            return;
        }
        answerURL_.clear();
        base::Json result = base::Json::object();
        // Only keys present in the address are copied, so a caller must expect "resultStatus" to
        // be absent.
        for (const char* key : {"resultStatus", "memo", "result"})
            if (const auto it = parsed->items.find(key); it != parsed->items.end())
                result[key] = it->second;
        // waiting_ is emptied before the call because the completion may start another payment,
        // which fills it again; clearing it afterwards would lose that one.
        auto done = std::move(waiting_);
        waiting_ = nullptr;
        done(result);
        return;
    }
    const auto result = resultFromURL(url);
    if (result && completion) completion(*result);
}

}  // namespace sdk
