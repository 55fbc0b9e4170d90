/*
 * Serves two fixed fare-rule pages, builds the answers a test scripts for a refused call, and can
 * hold back keyword search. The delay works by wrapping: the handler already registered for the
 * search path is taken out and a new one, which waits and then forwards to it, is registered in
 * its place. The map search routes must therefore be installed first, or the wrapper has nothing
 * to forward to and answers with serverError(404).
 */
#include "tools/fake_backend/RoutesBooking.h"

#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesMapSearch.h"

namespace fake {

namespace {

std::string rulesPage(const char* title, const char* body) {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head><body><h3>" + title + "</h3><p>" + body + "</p></body></html>";
}

}  // namespace

void installBookingRoutes(FakeBackend& backend) {
    backend.route(RoutesBooking::kVIPRules, [](const FakeRequest&) {
        return FakeAnswer::html(
            rulesPage("车型及计价规则",
                      "普通型起步价12元，每公里2.3元；商务型起步价20元，每公里3.8元；"
                      "豪华型起步价30元，每公里5.5元。"));
    });
    backend.route(RoutesBooking::kDriverRules, [](const FakeRequest&) {
        return FakeAnswer::html(
            rulesPage("代驾计费规则", "起步价39元，含5公里；超出部分每公里3元。"));
    });
}

FakeAnswer RoutesBooking::refusal(const std::string& error) {
    return FakeAnswer::json(refusalBody(error));
}

FakeAnswer RoutesBooking::signedInElsewhere() {
    return refusal(kSignedInElsewhere);
}

// The driver sits under the key "date", the same key driverMessage in RoutesPush.cpp uses.
FakeAnswer RoutesBooking::orderUnderWay(const std::string& oid) {
    return FakeAnswer::json({{"flag", 0},
                             {"error", "您有未完成的订单"},
                             {"oid", oid},
                             {"date",
                              {{"phone", "13900000000"},
                               {"name", "王师傅"},
                               {"license_plate", "青A12345"},
                               {"type", 0},
                               {"haopin", 4},
                               {"oc", 128}}}});
}

void RoutesBooking::setKeywordSearchDelay(
    FakeBackend& backend, std::shared_ptr<const base::Clock> clock,
    std::function<double(const std::string& keywords)> delay) {
    const std::string path = std::string(RoutesMapSearch::kPrefix) + "/place/text";
    // Looked up before the path is replaced: a lookup inside the new handler would find that
    // handler itself and recurse. Calling this twice nests the wrappers, so both waits apply, one
    // after the other.
    auto inner = backend.handlerFor(path);
    backend.route(path, [&backend, inner, clock, delay](const FakeRequest& r) {
        const double wait = delay ? delay(r.field("keywords")) : 0;
        // An empty `delay` or a null clock means no waiting.
        if (wait > 0 && clock) backend.holdUntil(*clock, clock->now() + wait);
        return inner ? inner(r) : FakeAnswer::serverError(404);
    });
}

}  // namespace fake
