// WeChat Pay's answers to the app: the order service's XML reply (read, its signature checked,
// its prepay id taken) and the address the WeChat app returns with. A reply is taken exactly
// when it reports success twice, names a prepay id and carries the signature WeChat Pay's own
// rule gives (computed here by the sandbox's separate implementation of that rule). The text
// "@SIGN@" in an input is replaced by that signature, so the fuzzer reaches signed replies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/WeChatSandbox.h"
#include "src/payment/WXPrepayReply.h"
#include "src/payment/XMLHelper.h"

namespace {

const std::string kKey = "fuzzmerchantkey0123456789abcdef0";
const std::string kAppId = "wxfuzz0001";

base::Json parsed(const std::string& body) {
    XMLHelper reader;
    reader.startParse(body);
    return reader.getDict();
}

std::string field(const base::Json& dict, const char* key) {
    const auto it = dict.find(key);
    return it != dict.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// WeChat Pay's rule over a reply's fields; the app leaves a field named "key" out, as the key
// itself is never a field of a message.
std::string sandboxSign(const base::Json& dict) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (auto it = dict.begin(); it != dict.end(); ++it)
        if (it.key() != "key") fields.emplace_back(it.key(), field(dict, it.key().c_str()));
    return sdk::WeChatSandbox::sign(fields, kKey);
}

void checkReply(std::string body) {
    if (const auto at = body.find("@SIGN@"); at != std::string::npos)
        body.replace(at, 6, sandboxSign(parsed(body)));
    const base::Json dict = parsed(body);
    for (const auto& value : dict)
        if (!value.is_string()) std::abort();
    const bool good = field(dict, "return_code") == "SUCCESS" &&
                      field(dict, "result_code") == "SUCCESS" &&
                      !field(dict, "prepay_id").empty() && field(dict, "sign") == sandboxSign(dict);
    std::string record;
    const auto prepayId = WXPrepayReply::prepayId(body, kKey, record);
    if (prepayId.has_value() != good) std::abort();
    if (prepayId && *prepayId != field(dict, "prepay_id")) std::abort();
    if (body.find(kKey) == std::string::npos && record.find(kKey) != std::string::npos)
        std::abort();
}

// Whatever code and text WeChat returns with come back to the app as they were sent.
void checkResponseAddress(const std::uint8_t* data, std::size_t size) {
    int code = 0;
    if (size >= sizeof code) std::memcpy(&code, data, sizeof code);
    const std::string text(reinterpret_cast<const char*>(data) + std::min(size, sizeof code),
                           size - std::min(size, sizeof code));
    const auto response = sdk::WeChatSandbox::responseFromURL(
        sdk::WeChatSandbox::payResponseURL(kAppId, code, text), kAppId);
    if (!response || response->kind != sdk::WeChatResponse::Kind::Pay ||
        response->errCode != code || response->errStr != text)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkReply(std::string(reinterpret_cast<const char*>(data), size));
    checkResponseAddress(data, size);
    return 0;
}
