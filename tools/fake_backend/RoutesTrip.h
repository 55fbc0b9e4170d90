#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace fake {

class FakeBackend;

// An order's life on the fake back-end, from the call to the end of the trip:
//   searching: "listerorder" answers "status" 1;
//   taken:     a driver took it (kTakeAfter seconds after the call, or when told): "listerorder"
//              answers "status" 3 with the driver, and the driver push goes out once;
//   coming:    "getDriverPosition" moves the driver from a street corner kStartMetres off
//              towards the pick-up, first along the street north-south then east-west,
//              arriving kArriveAfter seconds after the take; "start" 0;
//   started:   at the pick-up, "start" 1; "evermoney" gives a growing fare with "et" 0;
//   finished:  "updatePsgStatus_v3" status "1" ends it ("et" 1); status "0" or "cancelCar"
//              cancels it.
// "callCar" makes a new order each time (also when the app sends the order again), answering
// "or_id" and "dnumber". Time is the life's own clock (real seconds unless a test sets one);
// a test can also take, start or end an order at once, or keep orders from moving by
// themselves.
class TripLife {
  public:
    static constexpr double kTakeAfter = 6;
    static constexpr double kArriveAfter = 30;
    static constexpr double kStartMetres = 2000;
    static constexpr int kNoticedDrivers = 5;

    // The life installed on that back-end (every back-end has one).
    static std::shared_ptr<TripLife> of(const FakeBackend& backend);

    virtual ~TripLife() = default;
    virtual void setClock(std::function<double()> seconds) = 0;
    // Off: orders stay as they are until takeOrder / startTrip.
    virtual void setAutomatic(bool automatic) = 0;
    // A driver takes the order now; with `push`, the driver push goes out too.
    virtual void takeOrder(const std::string& orderId, bool push = true) = 0;
    // The driver is at the pick-up and the trip starts now.
    virtual void startTrip(const std::string& orderId) = 0;
    // The id of the last order called; empty before the first.
    virtual std::string lastOrderId() const = 0;
    // The driver an order gets; "type" is the driver's car type: 0 for a taxi, else the type the
    // order was called with (2 a designated driver, 3 to 6 a VIP car).
    static base::Json driver(int carType = 1);
};

}  // namespace fake
