/*
 * Plays the driver's side of an order: it takes a call, brings a car to the pick-up, runs the
 * meter and ends or cancels the trip. No timer runs; a request that looks at an order first moves
 * it on to where the clock says it should be, then answers from its stage and times. Orders, clock
 * and settings sit in one object per back-end behind one mutex, shared by the route handlers and
 * by tests, which find it through a registry. Install these routes after the request facade's,
 * because the status route wraps the handler found at its path.
 */
#include "tools/fake_backend/RoutesTrip.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "platform/base/Format.h"
#include "tools/fake_backend/DefaultRoutes.h"
#include "tools/fake_backend/FakeBackend.h"
#include "tools/fake_backend/RoutesPush.h"

namespace fake {

namespace {

using base::Json;

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Length of a degree of latitude. A degree of longitude is shorter by the cosine of the latitude,
// which position() allows for.
constexpr double kMetresPerDegree = 111320;

// One call and where it stands. The times are readings of the life's clock, and each means
// something only once its stage has been reached.
struct Order {
    enum class Stage { Searching, Taken, Started, Finished, Cancelled };
    Stage stage = Stage::Searching;
    double calledAt = 0;
    double takenAt = 0;
    double startedAt = 0;
    double finishedAt = 0;
    // Also the fallback when the call comes without coordinates.
    double lat = 30.5811, lon = 114.2981;  // pick-up
    int type = 0;                          // as called: 0 taxi, 2 designated driver, 3-6 VIP
    // Set once the driver push is sent or about to be. It is separate from the stage, because an
    // order can be taken without a push.
    bool pushed = false;
};

// The handlers share ownership of this object, while it refers back to the backend by plain
// reference, so the two don't keep each other alive. Public methods lock the mutex; the private
// helpers expect it to be held already.
class Life final : public TripLife {
  public:
    explicit Life(FakeBackend& backend) : backend_(backend) {}

    // The clock is called with the mutex held, so it must not call back into this object, or it
    // would deadlock. An empty function brings back real seconds. Times already stored in orders
    // are not converted.
    void setClock(std::function<double()> seconds) override {
        std::lock_guard lock(mutex_);
        clock_ = std::move(seconds);
    }
    void setAutomatic(bool automatic) override {
        std::lock_guard lock(mutex_);
        automatic_ = automatic;
    }
    // Works whether or not orders move by themselves. An order already past searching keeps its
    // stage and time. With push false the message is merely put off: the next "listerorder" for
    // the order still sends it.
    void takeOrder(const std::string& orderId, bool push) override {
        bool send = false;
        int type = 0;
        {
            std::lock_guard lock(mutex_);
            auto it = orders_.find(orderId);
            if (it == orders_.end()) return;
            take(it->second, now());
            send = push && !it->second.pushed;
            if (send) it->second.pushed = true;
            type = it->second.type;
        }
        // Sent after the lock is released, so that no outside code runs while the orders are
        // locked. The type was copied out for that reason.
        if (send) sendDriverAcceptedPush(backend_, driver(type));
    }
    void startTrip(const std::string& orderId) override {
        std::lock_guard lock(mutex_);
        auto it = orders_.find(orderId);
        if (it == orders_.end()) return;
        // An order can't go straight from searching to started, so it is taken first. For one
        // already taken this line does nothing, and for a cancelled or finished one both lines do
        // nothing.
        take(it->second, now());
        begin(it->second, now());
    }
    std::string lastOrderId() const override {
        std::lock_guard lock(mutex_);
        return lastOrder_;
    }

    // The routes.
    Json call(const FakeRequest& r) {
        std::lock_guard lock(mutex_);
        Order order;
        order.calledAt = now();
        // The fresh order's own values serve as defaults for missing fields.
        order.lat = r.number("start_lat", order.lat);
        order.lon = r.number("start_lon", order.lon);
        order.type = static_cast<int>(r.number("type", 0));
        lastOrder_ = std::to_string(nextOrder_++);
        orders_[lastOrder_] = order;
        return okAnswer(
            {{"or_id", lastOrder_}, {"dnumber", kNoticedDrivers}, {"message", "呼叫成功"}});
    }

    // Reads the id from "oid", while the other routes use "or_id". Started and finished orders
    // answer status 3 as well, so an app that polls late still learns its driver.
    Json orderState(const FakeRequest& r) {
        bool send = false;
        Json answer;
        {
            std::lock_guard lock(mutex_);
            auto it = orders_.find(r.field("oid"));
            if (it == orders_.end()) return refusalBody("订单不存在");
            Order& order = move(it->second);
            if (order.stage == Order::Stage::Searching) return okAnswer({{"status", 1}});
            if (order.stage == Order::Stage::Cancelled) return okAnswer({{"status", 0}});
            send = !order.pushed;
            // Marked before the lock is released, so two polls at the same moment send one push
            // between them.
            order.pushed = true;
            answer = okAnswer({{"status", 3}, {"driver", driver(order.type)}});
        }
        // A driver taken by the clock is announced by push as well.
        if (send) sendDriverAcceptedPush(backend_, answer["driver"]);
        return answer;
    }

    Json position(const FakeRequest& r) {
        std::lock_guard lock(mutex_);
        auto it = orders_.find(r.field("or_id"));
        if (it == orders_.end()) return refusalBody("订单不存在");
        Order& order = move(it->second);
        const double t = now();
        double left = 1;  // share of the way still to drive
        if (order.stage != Order::Stage::Searching)
            left = order.stage == Order::Stage::Taken
                       ? std::clamp(1 - (t - order.takenAt) / kArriveAfter, 0.0, 1.0)
                       : 0;
        // North-south first, then east-west: the first half of the way closes the latitude.
        const double dLat = kStartMetres / kMetresPerDegree;
        const double dLon =
            kStartMetres / (kMetresPerDegree * std::cos(order.lat * std::numbers::pi / 180));
        // Splits the way into two equal legs of kStartMetres. After 7.5 seconds left is 0.75, so
        // half the latitude leg remains and all of the longitude leg; at 15 seconds the car is at
        // the turn; at 22.5 half the longitude leg remains. The offsets are added, so the car
        // comes from the north-east.
        const double latLeft = std::clamp(left * 2 - 1, 0.0, 1.0);
        const double lonLeft = std::clamp(left * 2, 0.0, 1.0);
        const bool started =
            order.stage == Order::Stage::Started || order.stage == Order::Stage::Finished;
        return okAnswer({{"data",
                          {{"type", order.type},
                           {"lat", base::Format::fixed(order.lat + dLat * latLeft, 6)},
                           {"lon", base::Format::fixed(order.lon + dLon * lonLeft, 6)},
                           {"start", started ? 1 : 0}}}});
    }

    Json fare(const FakeRequest& r) {
        std::lock_guard lock(mutex_);
        auto it = orders_.find(r.field("or_id"));
        if (it == orders_.end()) return refusalBody("订单不存在");
        Order& order = move(it->second);
        // The meter stops at the finish.
        const double end = order.stage == Order::Stage::Finished ? order.finishedAt : now();
        // Whole minutes only, so the fare rises in steps. After 10 minutes the car has done 5 km:
        // 12 + 2.5 * 5 = 24.50 for distance and 5.00 for time, 29.50 in all. Before the start the
        // answer is the base 12.00.
        const double minutes =
            order.stage == Order::Stage::Started || order.stage == Order::Stage::Finished
                ? std::floor((end - order.startedAt) / 60)
                : 0;
        const double km = minutes * 0.5;
        const double distanceFee = 12 + 2.5 * km, timeFee = 0.5 * minutes;
        return okAnswer({{"data",
                          {{"money", base::Format::fixed(distanceFee + timeFee, 2)},
                           {"nmoney", base::Format::fixed(distanceFee, 2)},
                           {"tmoney", base::Format::fixed(timeFee, 2)},
                           {"otime", base::Format::fixed(minutes, 0)},
                           {"length", base::Format::fixed(km, 2)},
                           {"et", order.stage == Order::Stage::Finished ? 1 : 0}}}});
    }

    // Applies a status change; gives an error text for an unknown order.
    std::string changeStatus(const std::string& orderId, const std::string& status) {
        std::lock_guard lock(mutex_);
        auto it = orders_.find(orderId);
        if (it == orders_.end()) return "订单不存在";
        // Moving on first matters when nobody has polled. An order called at 0 and ended at 100 is
        // first started at 36, so the trip lasts 64 seconds and costs one minute, 13.75.
        Order& order = move(it->second);
        // Any status other than "1" cancels, an empty one included.
        if (status != "1") {
            order.stage = Order::Stage::Cancelled;
            return {};
        }
        const double t = now();
        // A trip ended before it started drove nothing.
        if (order.stage != Order::Stage::Started) order.startedAt = t;
        order.stage = Order::Stage::Finished;
        order.finishedAt = t;
        return {};
    }

  private:
    double now() const { return clock_ ? clock_() : realSeconds(); }

    // The stage check here and in begin() lets callers repeat these steps freely: a second call
    // doesn't overwrite the time of the first.
    static void take(Order& order, double t) {
        if (order.stage != Order::Stage::Searching) return;
        order.stage = Order::Stage::Taken;
        order.takenAt = t;
    }
    static void begin(Order& order, double t) {
        if (order.stage != Order::Stage::Taken) return;
        order.stage = Order::Stage::Started;
        order.startedAt = t;
    }
    // Moves the order on by the clock.
    Order& move(Order& order) {
        if (!automatic_) return order;
        const double t = now();
        // Uses the moment the step was due, not the moment of the request, so the result doesn't
        // depend on how often the app polls. The two checks run in turn, letting one late request
        // pass both: called at 0 and first asked about at 40, the order is taken at 6 and started
        // at 36.
        if (order.stage == Order::Stage::Searching && t - order.calledAt >= kTakeAfter)
            take(order, order.calledAt + kTakeAfter);
        if (order.stage == Order::Stage::Taken && t - order.takenAt >= kArriveAfter)
            begin(order, order.takenAt + kArriveAfter);
        return order;
    }

    FakeBackend& backend_;
    mutable std::mutex mutex_;
    std::function<double()> clock_;
    bool automatic_ = true;
    std::map<std::string, Order> orders_;
    std::string lastOrder_;
    long long nextOrder_ = 1001;
};

// Guards the registry, which is shared by all back-ends of the process.
std::mutex registryMutex;
// Maps a back-end's address to its life. The pointers are weak, so an entry doesn't keep a life
// going once the handlers that own it are gone.
std::map<const FakeBackend*, std::weak_ptr<Life>>& registry() {
    static std::map<const FakeBackend*, std::weak_ptr<Life>> lives;
    return lives;
}

}  // namespace

Json TripLife::driver(int carType) {
    return {{"phone", "13900000000"}, {"name", "王师傅"}, {"license_plate", "京A12345"},
            {"type", carType},        {"haopin", 4},      {"oc", 128}};
}

std::shared_ptr<TripLife> TripLife::of(const FakeBackend& backend) {
    std::lock_guard lock(registryMutex);
    auto it = registry().find(&backend);
    // Gives nullptr when no trip routes were installed or the life has ended. Otherwise the caller
    // shares ownership and can go on using the life.
    return it == registry().end() ? nullptr : it->second.lock();
}

void installTripRoutes(FakeBackend& backend) {
    auto life = std::make_shared<Life>(backend);
    {
        std::lock_guard lock(registryMutex);
        // Drops the entries of lives that have ended, so the map doesn't grow as tests create
        // back-ends. Taking the iterator from erase keeps the loop valid after a removal.
        for (auto it = registry().begin(); it != registry().end();)
            it = it->second.expired() ? registry().erase(it) : std::next(it);
        registry()[&backend] = life;
    }

    backend.route("passenger_v_1_3/order/callCar",
                  [life](const FakeRequest& r) { return FakeAnswer::json(life->call(r)); });
    backend.route("passenger_v_1_3/order/listerorder",
                  [life](const FakeRequest& r) { return FakeAnswer::json(life->orderState(r)); });
    backend.route("passenger_v_1_2/order/getDriverPosition",
                  [life](const FakeRequest& r) { return FakeAnswer::json(life->position(r)); });
    backend.route("passenger_v_1_3/order/evermoney",
                  [life](const FakeRequest& r) { return FakeAnswer::json(life->fare(r)); });
    backend.route("passenger_v_1_2/order/cancelCar", [life](const FakeRequest& r) {
        const std::string error = life->changeStatus(r.field("or_id"), "0");
        return FakeAnswer::json(error.empty() ? okAnswer({{"message", "订单已取消"}})
                                              : refusalBody(error));
    });
    // The facade's answer (the payment details) stays; the order's stage moves with it.
    const auto payDetails = backend.handlerFor("passenger_v_1_3/order/updatePsgStatus_v3");
    backend.route(
        "passenger_v_1_3/order/updatePsgStatus_v3", [life, payDetails](const FakeRequest& r) {
            const std::string error = life->changeStatus(r.field("or_id"), r.field("status"));
            if (!error.empty()) return FakeAnswer::json(refusalBody(error));
            // The stage has changed by now, so an unknown order never gets payment details. If no
            // earlier handler was found, a plain success is sent.
            return payDetails ? payDetails(r) : FakeAnswer::json(okAnswer());
        });
}

}  // namespace fake
