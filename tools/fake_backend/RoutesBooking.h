#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Clock.h"
#include "tools/fake_backend/FakeAnswer.h"

namespace fake {

class FakeBackend;

// What booking a ride needs of the fake back-end besides the facade's plain answers (the
// estimate "budget" prices each VIP class and the designated driver from the distance; a call
// gets an order id and the number of notified drivers): the fare-rule pages, the refusals of a
// call that a test scripts, and keyword searches held back on a clock the caller moves.
class RoutesBooking {
  public:
    static constexpr const char* kCallCar = "passenger_v_1_3/order/callCar";
    static constexpr const char* kBudget = "passenger_v_1_2/order/budget";
    static constexpr const char* kVIPRules = "/xxx/config/jijia.html";
    static constexpr const char* kDriverRules = "/xxx/config/daijia.html";
    static constexpr const char* kSignedInElsewhere = "该帐号已在其他设备登录，请重新登录";

    // Answers of "callCar" to script (FakeBackend::script or scriptOnce with kCallCar).
    static FakeAnswer refusal(const std::string& error);
    static FakeAnswer signedInElsewhere();
    // The passenger already has this order under way with the fake's driver.
    static FakeAnswer orderUnderWay(const std::string& oid);

    // From now on a keyword search is answered only once `clock` has moved `delay(keywords)`
    // seconds past its arrival (0 or less: at once). A search still held after 30 seconds of
    // real time is answered anyway, so a test that forgets its clock does not hang.
    static void setKeywordSearchDelay(FakeBackend& backend,
                                      std::shared_ptr<const base::Clock> clock,
                                      std::function<double(const std::string& keywords)> delay);
};

}  // namespace fake
