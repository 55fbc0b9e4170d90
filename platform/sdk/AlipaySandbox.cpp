#include "platform/sdk/AlipaySandbox.h"

#include <array>

#include "platform/base/SharedInstance.h"
#include "platform/sdk/AppUrl.h"

namespace sdk {

namespace {
base::SharedInstance<AlipaySdk> sharedAlipaySdk;
constexpr std::array<const char*, 5> kStatuses = {"9000", "8000", "4000", "6001", "6002"};
}  // namespace

std::shared_ptr<AlipaySdk> AlipaySdk::shared() {
    return sharedAlipaySdk.get([] { return std::make_shared<AlipaySandbox>(); });
}
void AlipaySdk::setShared(std::shared_ptr<AlipaySdk> sdk) {
    sharedAlipaySdk.set(std::move(sdk));
}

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

void AlipaySandbox::processOrderWithPaymentResult(const std::string& url, Completion completion) {
    const auto result = resultFromURL(url);
    if (result && completion) completion(*result);
}

}  // namespace sdk
