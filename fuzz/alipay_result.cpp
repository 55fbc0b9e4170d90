// The Alipay result handed back to the app: the address it returns with, read into the result
// dictionary, and the code the app makes of that dictionary. The whole input is read as an
// address; split at its first NUL byte it is also a status and a memo that Alipay returns
// with, which must reach the app unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/Json.h"
#include "platform/sdk/AlipaySandbox.h"
#include "src/common/SafeReaders.h"
#include "src/payment/KWBAlipayCategory.h"

namespace {

int codeOfStatus(const std::string& status) {
    if (status == "9000") return KWBAlipayCategory::kPaid;
    if (status == "8000") return KWBAlipayCategory::kProcessing;
    if (status == "4000") return KWBAlipayCategory::kFailed;
    if (status == "6001") return KWBAlipayCategory::kCancelled;
    if (status == "6002") return KWBAlipayCategory::kNetworkError;
    return -1;
}

// A result read from an address: one of the five statuses, the code that status stands for,
// and texts only.
void checkResult(const base::Json& result) {
    if (!result.is_object()) std::abort();
    for (const char* key : {"resultStatus", "memo", "result"})
        if (!result.contains(key) || !result[key].is_string()) std::abort();
    const int code = codeOfStatus(safeString(result, "resultStatus"));
    if (code < 0 || KWBAlipayCategory::codeForResult(result) != code) std::abort();
    base::jsonText(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (const auto result = sdk::AlipaySandbox::resultFromURL(input)) checkResult(*result);
    KWBAlipayCategory::codeForResult(base::parseJsonFromOutside(input));

    const auto nul = input.find('\0');
    const std::string status = input.substr(0, nul);
    const std::string memo = nul == std::string::npos ? "" : input.substr(nul + 1);
    const auto back = sdk::AlipaySandbox::resultFromURL(
        sdk::AlipaySandbox::resultURL(KWBAlipayCategory::kScheme, status, memo));
    if (back.has_value() != (codeOfStatus(status) >= 0)) std::abort();
    if (back) {
        checkResult(*back);
        if (safeString(*back, "resultStatus") != status || safeString(*back, "memo") != memo)
            std::abort();
    }
    return 0;
}
