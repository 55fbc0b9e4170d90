/*
 * Mixes two MD5 digests of equal length, so one drawn position indexes both. The draw can be
 * replaced, and a mutex guards that shared source.
 */
#include "src/network/GetToken.h"

#include <mutex>

#include "platform/base/Random.h"
#include "platform/base/Settings.h"
#include "src/common/StringMD5.h"

namespace {
constexpr const char* kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr int kReplaced = 16;

std::mutex sourceMutex;
std::function<int()>& positionSource() {
    static std::function<int()> source;
    return source;
}

int drawPosition() {
    {
        // The source runs while this lock is held, so it must not call setPositionSource itself.
        std::lock_guard lock(sourceMutex);
        if (positionSource()) return positionSource()() % 31;
    }
    return base::Random::between(0, 30);
}
}  // namespace

std::optional<std::string> GetToken::getToken(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string token = md5String(*text);
    const std::string key = md5String(tokenKey());
    std::string suffix;
    suffix.reserve(kReplaced);
    // A position drawn twice rewrites the same character but still adds its digit, so the suffix
    // always has 16. A draw of 10 adds "A", 30 adds "U".
    for (int i = 0; i < kReplaced; ++i) {
        const int p = drawPosition();
        token[static_cast<std::size_t>(p)] = key[static_cast<std::size_t>(p)];
        suffix.push_back(kDigits[p]);
    }
    return token + suffix;
}

std::string GetToken::tokenKey() {
    return base::Settings::shared().text("tokenKey");
}

std::string GetToken::smsAppConstant() {
    return base::Settings::shared().text("smsAppConstant");
}

void GetToken::setPositionSource(std::function<int()> source) {
    std::lock_guard lock(sourceMutex);
    positionSource() = std::move(source);
}
