#pragma once

#include <string>

#include "platform/base/Json.h"

namespace fake {

// What the fake back-end can do to a path's answer instead of sending it (FakeBackend::setFault).
// The faults that stand in for the whole answer never reach the path's route, so nothing
// happens on the server; a reshaped or cut answer is the route's own, and what the route did
// (an order paid, a name saved) is done.
enum class FakeFault {
    None,           // the path's own answer
    Refused,        // the connection is closed before any answer: no answer at all
    ServerError,    // a 500 with an HTML error page
    HtmlPage,       // a 200 whose body is an HTML page, not JSON
    EmptyBody,      // a 200 with nothing in it
    NumbersAsText,  // the path's own answer with every number but "flag" a text that is no number
    NullValues,     // the path's own answer with every member but "flag" null
    ArraysForObjects,  // the path's own answer with every object below the top an array of its
                       // values
    CutBody,           // half the path's own answer, then the connection closes
    HugeBody,          // a 200 streaming 50 MB of JSON-looking text with no promised length
    NoAnswer,  // the request is held without a byte of answer until the fault is switched off
};

// The fault's name, for test names and the log ("HtmlPage").
std::string faultName(FakeFault fault);

// `answer` as the shape faults damage it; any other fault leaves it as it is.
base::Json reshaped(const base::Json& answer, FakeFault fault);

}  // namespace fake
