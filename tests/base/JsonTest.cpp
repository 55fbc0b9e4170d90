#include <gtest/gtest.h>

#include <string>

#include "platform/base/Json.h"

namespace {

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonFromOutsideTest, DecodesWhatIsSoundAndRefusesWhatIsTooDeepOrBroken) {
    struct Case {
        const char* what;
        std::string text;
        bool decodes;
    };
    const Case cases[] = {
        {"an answer", R"({"flag":1,"data":[{"img":"http://h/a.png"}]})", true},
        {"as deep as allowed", nested(base::kMaxJsonDepth), true},
        {"one level too deep", nested(base::kMaxJsonDepth + 1), false},
        {"far too deep", "{\"flag\":1,\"data\":" + nested(200000) + "}", false},
        {"brackets inside a text do not nest",
         R"({"error":")" + std::string(2000, '[') + R"(\"[{"})", true},
        {"an HTML page", "<html><body>502</body></html>", false},
        {"cut short", R"({"flag":1,"data":[)", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const auto value = base::parseJsonFromOutside(c.text);
        EXPECT_EQ(!value.is_discarded(), c.decodes) << c.what;
        if (c.decodes) {
            EXPECT_FALSE(base::Json(value).dump().empty()) << c.what;
        }
    }
}

}  // namespace
