#pragma once

#include <map>
#include <optional>
#include <string>

namespace sdk {

// An address opened on the app by another app ("scheme://host/path?a=1&b=2"), split into its
// parts, with the query's values percent-decoded. The payment libraries read their results
// from it.
struct AppUrl {
    std::string scheme;  // lower case
    std::string host;
    std::string path;
    std::string query;  // raw
    std::map<std::string, std::string> items;

    // None when the text has no "scheme:" before anything else.
    static std::optional<AppUrl> parse(const std::string& text);
    static std::string percentDecode(const std::string& text);
};

}  // namespace sdk
