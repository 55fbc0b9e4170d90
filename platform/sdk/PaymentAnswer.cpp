#include "platform/sdk/PaymentAnswer.h"

#include <array>
#include <cstdint>
#include <random>

#include "platform/base/Crypto.h"
#include "platform/base/Log.h"

namespace sdk {

// Drawn from the system's source, not the app's seeded generator: a test that seeds that one
// must not make the key one can guess.
void PaymentAnswer::await() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(source());
    key_ = base::Crypto::hex(bytes.data(), bytes.size());
    url_.clear();
    waiting_ = true;
}

void PaymentAnswer::give(std::string url) {
    url_ = std::move(url);
}

bool PaymentAnswer::take(const std::string& url, const char* channel) {
    if (!waiting_ || url_.empty() || url != url_) {
        base::logImportant(base::Log::Important::PaymentAnswer, channel,
                           " result address ignored: not the answer to the payment under way");
        return false;
    }
    waiting_ = false;
    url_.clear();
    return true;
}

}  // namespace sdk
