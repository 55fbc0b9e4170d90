#include "platform/sdk/WeChatSandbox.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/base/SharedInstance.h"
#include "platform/sdk/AppUrl.h"

namespace sdk {

namespace {
std::string lower(std::string text) {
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

bool WeChatSandbox::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    appId_ = appId;
    return true;
}

std::optional<WeChatResponse> WeChatSandbox::responseFromURL(const std::string& url,
                                                             const std::string& appId) {
    const auto parsed = AppUrl::parse(url);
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
    if (auto target = delegate.lock()) target->onResp(*response);
    return true;
}

}  // namespace sdk
