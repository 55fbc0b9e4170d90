#include "src/payment/RechargeWebViewController.h"

#include <cctype>
#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/ui/NavigationController.h"
#include "src/model/UrlLoginSuffix.h"
#include "src/model/ZRLoginDefault.h"
#include "src/payment/RechargeViewController.h"

namespace {

constexpr const char* kHandBackMarker = "#?";

// The text after the piece's last "=", the whole piece when it has none.
std::string valueOf(const std::string& piece) {
    const auto equals = piece.rfind('=');
    return equals == std::string::npos ? piece : piece.substr(equals + 1);
}

// Digits, then at most two decimals: "50", "0.5", "12.25".
bool isPlainAmount(const std::string& text) {
    std::size_t i = 0, digits = 0, decimals = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++decimals;
        if (decimals == 0) return false;
    }
    return i == text.size() && digits > 0 && digits <= 9 && decimals <= 2;
}

}  // namespace

std::string RechargeWebViewController::pageAddress() const {
    const auto user = ZRLoginDefault::currentUser();
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    return urlStringWithLoginSuffix(
        apiPageAddress("Shop/Shop/charge/id/" + uid + "/ckStr/" + checkString("chargeCheckKey")));
}

std::optional<RechargeWebViewController::HandBack> RechargeWebViewController::handBackOf(
    const std::string& address) {
    const auto marker = address.rfind(kHandBackMarker);
    if (marker == std::string::npos) return std::nullopt;
    std::vector<std::string> pieces;
    const std::string pairs = address.substr(marker + 2);
    for (std::size_t from = 0;;) {
        const auto amp = pairs.find('&', from);
        pieces.push_back(
            pairs.substr(from, amp == std::string::npos ? std::string::npos : amp - from));
        if (amp == std::string::npos) break;
        from = amp + 1;
    }
    const std::string amount = valueOf(pieces.front());
    const std::string gift = pieces.size() >= 2 ? valueOf(pieces.back()) : "0";
    if (!isPlainAmount(amount) || !isPlainAmount(gift)) return HandBack{};
    HandBack handBack{std::strtod(amount.c_str(), nullptr), std::strtod(gift.c_str(), nullptr)};
    if (handBack.money <= 0) return HandBack{};
    return handBack;
}

bool RechargeWebViewController::webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                                       Navigation kind, Frame frame) {
    // The log blanks the sign-in parts of the address.
    base::log(static_cast<long>(kind));
    base::log("to url:", url);
    const auto handBack = handBackOf(url);
    if (!handBack) return true;
    // Only the server's own top-up page hands an amount back, and only a sane one.
    if (frame != Frame::Main || !isServerPage(url) || !isServerPage(view.currentURL()) ||
        handBack->money <= 0) {
        base::log("top-up: refused a hand-back");
        return false;
    }
    auto recharge = std::make_shared<RechargeViewController>();
    recharge->setMoney(handBack->money);
    recharge->setGiftmoney(handBack->giftmoney);
    if (auto nav = navigationController()) nav->pushViewController(recharge, true);
    return false;
}
