/*
 * Rewrites a JSON answer so that it still parses but its values have the wrong types. `reshaped`
 * lets the three shape faults through to the recursive `damaged` and returns the answer as it is
 * for the others; `faultName` gives the names for output.
 */
#include "tools/fake_backend/FakeFault.h"

namespace fake {

namespace {

// `top` is true only for the outermost value. From {"flag":1,"data":{"id":7}}, `NumbersAsText`
// makes "data" {"id":"九"}, `NullValues` makes it null and `ArraysForObjects` makes it [7].
base::Json damaged(const base::Json& value, FakeFault fault, bool top) {
    if (fault == FakeFault::NullValues && !top) return nullptr;
    if (value.is_object()) {
        // The outermost object stays an object, so the reader can still find "flag" and goes on to
        // the damaged members.
        base::Json out = top || fault != FakeFault::ArraysForObjects ? base::Json::object()
                                                                     : base::Json::array();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // Only the outermost "flag" is spared; a member of that name deeper down is damaged
            // like its neighbours.
            const bool keep = top && it.key() == "flag";
            auto member = keep ? it.value() : damaged(it.value(), fault, false);
            if (out.is_array()) {
                out.push_back(std::move(member));
            } else {
                out[it.key()] = std::move(member);
            }
        }
        return out;
    }
    if (value.is_array()) {
        base::Json out = base::Json::array();
        // Arrays keep their length, but under `NullValues` each element becomes null.
        for (const auto& element : value) out.push_back(damaged(element, fault, false));
        return out;
    }
    switch (fault) {
        case FakeFault::NumbersAsText:
            return value.is_number() ? base::Json("九") : value;
        default:
            return value;
    }
}

}  // namespace

std::string faultName(FakeFault fault) {
    switch (fault) {
        case FakeFault::None:
            return "None";
        case FakeFault::Refused:
            return "Refused";
        case FakeFault::ServerError:
            return "ServerError";
        case FakeFault::HtmlPage:
            return "HtmlPage";
        case FakeFault::EmptyBody:
            return "EmptyBody";
        case FakeFault::NumbersAsText:
            return "NumbersAsText";
        case FakeFault::NullValues:
            return "NullValues";
        case FakeFault::ArraysForObjects:
            return "ArraysForObjects";
        case FakeFault::CutBody:
            return "CutBody";
        case FakeFault::HugeBody:
            return "HugeBody";
        case FakeFault::NoAnswer:
            return "NoAnswer";
    }
    return "?";
}

base::Json reshaped(const base::Json& answer, FakeFault fault) {
    switch (fault) {
        case FakeFault::NumbersAsText:
        case FakeFault::NullValues:
        case FakeFault::ArraysForObjects:
            return damaged(answer, fault, true);
        default:
            return answer;
    }
}

}  // namespace fake
