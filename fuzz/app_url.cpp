// An address opened on the app (given at start or handed over by a later start): the address
// parser and the payment-result readers, and the log line the app writes of the result.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/sdk/AlipaySandbox.h"
#include "platform/sdk/AppUrl.h"
#include "platform/sdk/WeChatSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = sdk::AppUrl::parse(url)) {
        for (const auto& [key, value] : parsed->items) sdk::AppUrl::percentDecode(value);
    }
    if (const auto result = sdk::AlipaySandbox::resultFromURL(url)) base::jsonText(*result);
    sdk::WeChatSandbox::responseFromURL(url, "wxsandbox0001");
    sdk::WeChatSandbox::responseFromURL(url, "");
    return 0;
}
