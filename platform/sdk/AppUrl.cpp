/*
 * Takes an address apart by cutting pieces off one string: scheme, fragment, query, then host and
 * path from what is left. The query is finally split into decoded items.
 */
#include "platform/sdk/AppUrl.h"

#include "platform/base/PercentEncoding.h"

#include <cctype>

namespace sdk {

std::string AppUrl::percentDecode(const std::string& text) {
    return base::percentDecode(text);
}

std::optional<AppUrl> AppUrl::parse(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    AppUrl url;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = text[i];
        // A character not allowed in a scheme rejects the text, so "/a:b" is no address.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        url.scheme.push_back(char(std::tolower(c)));
    }
    std::string rest = text.substr(colon + 1);
    // The fragment goes first, so a "?" inside it does not start a query.
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    if (const auto q = rest.find('?'); q != std::string::npos) {
        url.query = rest.substr(q + 1);
        rest.resize(q);
    }
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        const auto slash = rest.find('/');
        url.host = rest.substr(0, slash);
        url.path = slash == std::string::npos ? "" : rest.substr(slash);
    } else {
        url.path = rest;
    }
    std::size_t start = 0;
    while (start <= url.query.size() && !url.query.empty()) {
        auto amp = url.query.find('&', start);
        if (amp == std::string::npos) amp = url.query.size();
        const std::string pair = url.query.substr(start, amp - start);
        if (!pair.empty()) {
            // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value.
            const auto eq = pair.find('=');
            const std::string key = percentDecode(pair.substr(0, eq));
            const std::string value =
                eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1));
            url.items.emplace(key, value);  // the first of a repeated key counts
        }
        // After the last pair this is one past the query's size, which ends the loop.
        start = amp + 1;
    }
    return url;
}

}  // namespace sdk
