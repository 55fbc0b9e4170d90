/*
 * Takes a price, a name and an attached text through two signed steps to a pay request for the
 * WeChat client. sendPayReqWithPrice checks the price and fills in the order, sendPrepay posts the
 * XML that genPackage builds and has WXPrepayReply judge the answer, and the prepay id goes into a
 * second dictionary with its own signature. A step that fails ends the attempt without a value and
 * leaves its reason in debugInfo_, which the steps share. init and setKey must both have run
 * before, since the address, the ids and the key come from them.
 */
#include "src/payment/payRequsestHandler.h"

#include <cctype>
#include <ctime>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "platform/net/HttpClient.h"
#include "src/common/StringMD5.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/TradeNumber.h"
#include "src/payment/WXPrepayReply.h"
#include "src/payment/XMLHelper.h"

namespace {

// The cast to unsigned char is needed because toupper is undefined for a negative char, which a
// UTF-8 byte can be.
std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Works in one pass over the input, so the ampersand of an escape it has just written is not
// escaped again.
std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// Accepts 1 to 12 digits that are not all zero: "100" (one yuan) passes, while "", "0", "12.5" and
// "-1" do not.
bool isWholeFen(const std::string& price) {
    return !price.empty() && price.size() <= 12 &&
           price.find_first_not_of("0123456789") == std::string::npos &&
           price.find_first_not_of('0') != std::string::npos;
}

}  // namespace

bool payRequsestHandler::init(const std::string& appid, const std::string& mch_id) {
    payUrl = base::Settings::shared().text("wechatPay.orderUrl");
    caFile = base::Settings::shared().text("wechatPay.caFile");
    debugInfo_.clear();
    appid_ = appid;
    mchid_ = mch_id;
    return true;
}

void payRequsestHandler::setKey(const std::string& key) {
    spkey_ = key;
    base::Log::addSecret(key);
}

// The exchange leaves an empty string behind, so a second call returns only what was recorded in
// between.
std::string payRequsestHandler::getDebugifo() {
    return std::exchange(debugInfo_, std::string());
}

std::string payRequsestHandler::createMd5Sign(const base::Json& dict) {
    return WXPrepayReply::md5Sign(dict, spkey_, debugInfo_);
}

// A value that is not a string becomes an empty element and is left out of the signature, so
// numbers must arrive as text. The signature is taken over the raw values; only the XML carries
// the escaped ones.
std::string payRequsestHandler::genPackage(const base::Json& dict) {
    std::string xml = "<xml>\n";
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        const auto& key = it.key();
        xml += "<" + key + ">" +
               escapeXml(it->is_string() ? it->get<std::string>() : std::string()) + "</" + key +
               ">\n";
    }
    return xml + "<sign>" + createMd5Sign(dict) + "</sign>\n</xml>";
}

std::optional<std::string> payRequsestHandler::sendPrepay(const base::Json& dict) {
    const std::string send = genPackage(dict);
    debugInfo_ += "API链接:" + payUrl + "\n";
    debugInfo_ += "发送的xml:" + send + "\n";

    net::HttpRequest request = net::HttpRequest::post(payUrl, send, timeoutSeconds);
    request.headers = {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}};
    request.caFile = caFile;
    // The same limit as the parser's, so a body that arrives whole is not turned down later for
    // its size.
    request.maxBodyBytes = XMLHelper::kMaxReplyBytes;
    // Blocks the calling thread until the reply, an error or the time-out.
    const auto response = net::HttpClient::shared().sendSync(request);
    if (response.isTransportError() || response.status != 200) {
        debugInfo_ += "请求失败：" +
                      (response.isTransportError() ? response.errorText
                                                   : "HTTP " + std::to_string(response.status)) +
                      "\n";
        return std::nullopt;
    }
    debugInfo_ += "服务器返回：\n" + response.body + "\n\n";

    // Status 200 only means that the service answered; whether the order was placed is read from
    // the signed body.
    return WXPrepayReply::prepayId(response.body, spkey_, debugInfo_);
}

std::optional<base::Json> payRequsestHandler::sendPayReqWithPrice(const std::string& price,
                                                                  const std::string& name,
                                                                  const std::string& attach) {
    if (!isWholeFen(price)) {
        debugInfo_ += "金额错误：" + price + "\n";
        return std::nullopt;
    }
    // All values are text, as genPackage and the signature need. The mask keeps the nonce within 0
    // to 2147483647.
    const base::Json order = {
        {"appid", appid_},
        {"mch_id", mchid_},
        {"nonce_str", std::to_string(base::Random::bits() & 0x7fffffffu)},
        {"trade_type", "APP"},
        {"body", name},
        {"notify_url",
         HTTPRequestManager::urlForPath(base::Settings::shared().text("wechatPay.notifyPath"))},
        {"out_trade_no", TradeNumber::next()},
        {"total_fee", price},
        {"attach", attach},
    };
    const auto prepayId = sendPrepay(order);
    if (!prepayId) {
        debugInfo_ += "获取prepayid失败！\n";
        return std::nullopt;
    }
    const std::string timestamp = std::to_string(static_cast<long>(std::time(nullptr)));
    base::Json request = {
        {"appid", appid_},         {"noncestr", upper(md5String(timestamp))},
        {"package", "Sign=WXPay"}, {"partnerid", mchid_},
        {"prepayid", *prepayId},   {"timestamp", timestamp},
    };
    // The names are signed along with the values, so renaming a field, say "partnerid" to
    // "mch_id", changes the signature.
    const std::string sign = createMd5Sign(request);
    request["sign"] = sign;
    debugInfo_ += "第二步签名成功，sign＝" + sign + "\n";
    return request;
}
