#pragma once

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Json.h"

namespace fake {

// A request as the fake back-end received it, with its form fields decoded.
struct FakeRequest {
    std::string method;
    std::string path;  // the address's path, e.g. "/xxx/index.php/passenger_v_1_2/user/login"
    std::string body;  // as sent
    std::map<std::string, std::string> headers;  // names in lower case
    // Every name=value pair of the form body (or of the query of a GET), decoded, in order;
    // a name that came twice is here twice.
    std::vector<std::pair<std::string, std::string>> pairs;
    // The same as a dictionary of texts in order (for a name that came twice, the last value).
    base::Json fields = base::Json::object();

    std::string field(const std::string& name) const {
        auto it = fields.find(name);
        return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    bool has(const std::string& name) const { return fields.contains(name); }
    // A field read as a finite decimal number, else `fallback`. Read with a decimal point
    // whatever the process's locale (strtod would want a comma under some).
    double number(const std::string& name, double fallback) const {
        const auto text = field(name);
        double v = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        return error != std::errc() || end == text.data() || !std::isfinite(v) ? fallback : v;
    }
};

// The server's success answer: "flag" 1 and the given members.
inline base::Json okAnswer(const base::Json& extra = base::Json::object()) {
    base::Json answer = {{"flag", 1}};
    for (auto it = extra.begin(); it != extra.end(); ++it) answer[it.key()] = it.value();
    return answer;
}

}  // namespace fake
