/*
 * Builds the replies the fake server sends; `json` and `html` both end in `raw`, which sets
 * status, body and type and leaves delay, hold, drop flag and headers at their defaults for the
 * caller to add.
 */
#include "tools/fake_backend/FakeAnswer.h"

namespace fake {

base::Json refusalBody(const std::string& error) {
    return {{"flag", 0}, {"error", error}};
}

FakeAnswer FakeAnswer::json(const base::Json& value, int status) {
    // The `replace` handler writes U+FFFD for bytes that are not UTF-8; with the default handler
    // `dump` would throw on them.
    return raw(value.dump(-1, ' ', false, base::Json::error_handler_t::replace),
               "application/json; charset=utf-8", status);
}

FakeAnswer FakeAnswer::html(std::string page, int status) {
    return raw(std::move(page), "text/html; charset=utf-8", status);
}

FakeAnswer FakeAnswer::raw(std::string body, std::string contentType, int status) {
    FakeAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

FakeAnswer FakeAnswer::serverError(int status) {
    return html(
        "<html><head><title>Error</title></head><body><h1>Internal Server Error</h1></body></html>",
        status);
}

FakeAnswer FakeAnswer::dropped() {
    FakeAnswer answer;
    answer.dropConnection = true;
    return answer;
}

FakeAnswer FakeAnswer::redirect(std::string location) {
    auto answer = html("", 302);
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

}  // namespace fake
