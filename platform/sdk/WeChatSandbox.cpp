/*
 * Simulates WeChat Pay as a round trip through the app's own address. registerApp() must come
 * first, since sendReq() refuses without an id and that id is the scheme of the answer. sendReq()
 * checks the request and settles on a code from the check, the script or an alert; answer() turns
 * it into a URL and posts its opening to the main loop. handleOpenURL() parses such a URL and
 * passes the response to the delegate, with answer_ tying a pay response to the request that
 * waits.
 */
#include "platform/sdk/WeChatSandbox.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <map>

#include "platform/base/Crypto.h"
#include "platform/base/PercentEncoding.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"
#include "platform/sdk/AppUrl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace sdk {

namespace {
std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold in non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}  // namespace

namespace {
base::SharedInstance<WeChatApi> sharedWeChatApi;
}  // namespace

std::shared_ptr<WeChatApi> WeChatApi::shared() {
    return sharedWeChatApi.get([] { return std::make_shared<WeChatSandbox>(); });
}
void WeChatApi::setShared(std::shared_ptr<WeChatApi> api) {
    sharedWeChatApi.set(std::move(api));
}

// The settings are read once, here; a merchant changed there later is not seen by this instance.
WeChatSandbox::WeChatSandbox()
    : WeChatSandbox(Merchant{base::Settings::shared().text("wechatPay.mchId"),
                             base::Settings::shared().text("wechatPay.key")}) {}

WeChatSandbox::WeChatSandbox(Merchant merchant) : merchant_(std::move(merchant)) {}

bool WeChatSandbox::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    appId_ = appId;
    return true;
}

std::optional<WeChatResponse> WeChatSandbox::responseFromURL(const std::string& url,
                                                             const std::string& appId) {
    const auto parsed = AppUrl::parse(url);
    // Only the id is lowered, so the match relies on AppUrl::parse giving the scheme in lower
    // case.
    if (!parsed || appId.empty() || parsed->scheme != lower(appId)) return std::nullopt;
    WeChatResponse response;
    const std::string kind = lower(parsed->host);
    if (kind == "pay") {
        response.kind = WeChatResponse::Kind::Pay;
    } else if (kind == "oauth") {
        response.kind = WeChatResponse::Kind::Auth;
    } else if (kind == "sendmessage") {
        response.kind = WeChatResponse::Kind::SendMessage;
    } else {
        return std::nullopt;
    }
    const auto ret = parsed->items.find("ret");
    if (ret == parsed->items.end()) return std::nullopt;
    const std::string& code = ret->second;
    const auto [end, error] =
        std::from_chars(code.data(), code.data() + code.size(), response.errCode);
    // The whole text must be one number that fits an int: "-2" passes, while "12a" stops at the
    // letter, and an empty or too large value fails.
    if (error != std::errc() || end != code.data() + code.size() || code.empty())
        return std::nullopt;
    if (const auto text = parsed->items.find("errStr"); text != parsed->items.end())
        response.errStr = text->second;
    return response;
}

bool WeChatSandbox::handleOpenURL(const std::string& url,
                                  std::weak_ptr<WeChatApiDelegate> delegate) {
    const auto response = responseFromURL(url, appId_);
    if (!response) return false;
    // Read as WeChat's, but no answer to the request that waits: nothing is delivered.
    if (response->kind == WeChatResponse::Kind::Pay && answer_.waiting() &&
        !answer_.take(url, "WeChat Pay"))
        return true;
    if (auto target = delegate.lock()) target->onResp(*response);
    return true;
}

std::string WeChatSandbox::checkPayReq(const WeChatPayReq& request, const std::string& appId,
                                       const Merchant& merchant) {
    if (appId.empty() || request.openID != appId) return "应用ID错误";
    if (merchant.mchId.empty() || request.partnerId != merchant.mchId) return "商户号错误";
    if (request.package != "Sign=WXPay") return "package错误";
    if (request.prepayId.empty() || request.nonceStr.empty()) return "参数不完整";
    // The signature is recomputed from the request's own fields and compared exactly, so
    // lower-case hex digits fail. A timestamp of 0 is signed as "0", not left out as an empty
    // value would be.
    const std::string expected = sign({{"appid", request.openID},
                                       {"noncestr", request.nonceStr},
                                       {"package", request.package},
                                       {"partnerid", request.partnerId},
                                       {"prepayid", request.prepayId},
                                       {"timestamp", std::to_string(request.timeStamp)}},
                                      merchant.key);
    if (request.sign != expected) return "签名错误";
    return {};
}

std::string WeChatSandbox::sign(const std::vector<std::pair<std::string, std::string>>& fields,
                                const std::string& key) {
    // The map puts the keys in order, and a repeated key keeps its last non-empty value. Fields
    // b=2, a=1 and an empty c with key K give "a=1&b=2&key=K", which is then hashed.
    std::map<std::string, std::string> sorted;
    for (const auto& [k, v] : fields)
        if (k != "sign" && !v.empty()) sorted[k] = v;
    std::string text;
    for (const auto& [k, v] : sorted) text += k + "=" + v + "&";
    std::string digest = base::Crypto::md5Hex(text + "key=" + key);
    for (auto& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

std::string WeChatSandbox::payResponseURL(const std::string& appId, int errCode,
                                          const std::string& errStr, const std::string& returnKey) {
    return appId + "://pay/?returnKey=" + returnKey + "&ret=" + std::to_string(errCode) +
           "&errStr=" + base::percentEncode(errStr, "&=+#?/");
}

bool WeChatSandbox::sendReq(const WeChatPayReq& request) {
    if (appId_.empty()) return false;
    // This comes before the check because a refused or scripted request is answered at once, and
    // answer() takes the return key from answer_.
    answer_.await();
    if (const auto fault = checkPayReq(request, appId_, merchant_); !fault.empty()) {
        // A refused request still counts as sent: the caller gets true and learns the fault from
        // the -1 answer. The scripted codes are left untouched for a later request that passes.
        answer(-1, fault);
        return true;
    }
    if (!scripted_.empty()) {
        const int code = scripted_.front();
        scripted_.pop_front();
        answer(code, code == 0 ? "" : code == -2 ? "用户取消" : "支付失败");
        return true;
    }
    auto alert = ui::AlertView::create("微信支付（沙箱）", "预支付交易单 " + request.prepayId, {},
                                       "取消", {"确认支付"});
    // The weak pointer keeps the alert from owning the sandbox; if the sandbox is gone by the
    // click, no answer is posted.
    alert->setClickHandler([self = weak_from_this()](ui::AlertView&, int index) {
        if (auto sandbox = self.lock())
            sandbox->answer(index == 1 ? 0 : -2, index == 1 ? "" : "用户取消");
    });
    alert->show();
    return true;
}

void WeChatSandbox::scriptNextErrCode(int errCode) {
    scripted_.push_back(errCode);
}

// WeChat returns to the app by opening its address, later, on the main loop.
void WeChatSandbox::answer(int errCode, const std::string& errStr) {
    // answer_ is given the URL before the opening is posted, so the answer is already on record
    // when the address comes back in. The URL is moved into the task last, once give() has used
    // it.
    auto url = payResponseURL(appId_, errCode, errStr, answer_.returnKey());
    answer_.give(url);
    base::RunLoop::main().post(
        [url = std::move(url)] { ui::Application::sharedApplication().openURLOnApp(url); });
}

}  // namespace sdk
