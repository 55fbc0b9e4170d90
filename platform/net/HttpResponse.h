#pragma once

#include <string>

namespace net {

// What came back. A transport error (no answer at all) is told apart from an answer with any
// HTTP status: check `error` first, then `status`.
struct HttpResponse {
    enum class Error {
        None,               // an answer came; see status
        Connection,         // refused, reset, dropped, name not resolved, any transport fault
        Timeout,            // no complete answer within the request's time-out
        TooLarge,           // the answer passed the request's size cap
        UnsupportedScheme,  // not an http or https address
    };

    Error error = Error::None;
    std::string errorText;  // the transport's description of the error; empty without one
    long status = 0;        // HTTP status; 0 without an answer
    std::string body;       // the answer's bytes

    bool isTransportError() const { return error != Error::None; }
    bool isOk() const { return error == Error::None && status == 200; }
};

}  // namespace net
