#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Json.h"

namespace fake {

// The app server's refusal of a request: {"flag": 0, "error": error}.
base::Json refusalBody(const std::string& error);

// What the fake back-end sends for one request: any status, any body, after a delay, or a
// connection dropped in the middle of the answer.
struct FakeAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    double delaySeconds = 0;
    std::optional<double> releaseAt;  // a time of the back-end's clock
    bool dropConnection = false;
    std::vector<std::pair<std::string, std::string>> headers;

    static FakeAnswer json(const base::Json& value, int status = 200);
    static FakeAnswer html(std::string page, int status = 200);
    static FakeAnswer raw(std::string body, std::string contentType, int status = 200);
    // A server error page with the given status (500 by default).
    static FakeAnswer serverError(int status = 500);
    // The connection closes after the headers, before the promised body.
    static FakeAnswer dropped();
    // A 302 to `location`.
    static FakeAnswer redirect(std::string location);

    // The same answer, sent only after `seconds` of real time: for the transport's own
    // time-outs, which run on real time.
    FakeAnswer after(double seconds) const {
        auto copy = *this;
        copy.delaySeconds = seconds;
        return copy;
    }
    // The same answer, held until the back-end's clock (a test's virtual clock, see
    // FakeBackend::setClock) reads `time`: an answer that is still out while the test acts.
    FakeAnswer heldUntil(double time) const {
        auto copy = *this;
        copy.releaseAt = time;
        return copy;
    }
};

}  // namespace fake
