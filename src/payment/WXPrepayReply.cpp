/*
 * Reads the order service's XML reply and gives its prepay id only if the reply reports success
 * and its signature matches the one computed here. The record collects the steps for the log.
 */
#include "src/payment/WXPrepayReply.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "src/common/StringMD5.h"
#include "src/payment/XMLHelper.h"

namespace {

// A missing or non-string entry reads as empty, so the checks below simply fail on it.
std::string text(const base::Json& dict, const std::string& key) {
    const auto it = dict.find(key);
    return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string WXPrepayReply::md5Sign(const base::Json& dict, const std::string& key,
                                   std::string& record) {
    std::vector<std::string> keys;
    for (auto it = dict.begin(); it != dict.end(); ++it) keys.push_back(it.key());
    // The signature depends on the order: a=1 and b=2 are hashed as "a=1&b=2&key=" plus the key.
    std::sort(keys.begin(), keys.end());
    std::string contentString;
    for (const auto& name : keys) {
        const auto value = text(dict, name);
        if (value.empty() || name == "sign" || name == "key") continue;
        contentString += name + "=" + value + "&";
    }
    // Recorded before the key is appended, which keeps the key out of the text.
    record += "MD5签名字符串：\n" + contentString + "\n\n";
    std::string sign = md5String(contentString + "key=" + key);
    for (auto& c : sign) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return sign;
}

std::optional<std::string> WXPrepayReply::prepayId(std::string_view body, const std::string& key,
                                                   std::string& record) {
    XMLHelper xml;
    xml.startParse(body);
    const base::Json& reply = xml.getDict();
    if (text(reply, "return_code") != "SUCCESS") {
        record += "接口返回错误！！！\n";
        return std::nullopt;
    }
    // The signature is checked before the result code and prepay id are used.
    const std::string sign = md5Sign(reply, key, record);
    const std::string sentSign = text(reply, "sign");
    if (sign != sentSign) {
        record += "gen_sign=" + sign + "\n   _sign=" + sentSign + "\n";
        record += "服务器返回签名验证错误！！！\n";
        return std::nullopt;
    }
    if (text(reply, "result_code") != "SUCCESS" || text(reply, "prepay_id").empty())
        return std::nullopt;
    record += "获取预支付交易标示成功！\n";
    return text(reply, "prepay_id");
}
