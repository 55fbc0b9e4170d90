#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "tests/support/LocalWeChatPay.h"
#include "tests/support/ScreenTest.h"
#include "tools/fake_backend/FakeRequest.h"

namespace fake {
class TripLife;
}
class HomePageViewController;
class PayViewController;
class WaitingForReplyViewController;
class WaitingOnTheTrainViewController;

namespace test {

// The passenger's whole road through the app as it runs: the app launched by the platform, the
// fake back-end with its map search, order life and push service on the virtual clock, and the
// sandbox Alipay, WeChat and UnionPay libraries (their alerts answered by the passenger). Every
// step is a tap, a typed text or a choice on a screen's own controls; the clock moves a second
// at a time, each second's answers taken in before the next.
//
// Every request the back-end receives is checked against what the road expects, in the order
// each screen sends its requests; a request nobody expected fails the road.
class RoadTest : public ScreenTest {
  public:
    // A request's form fields, in order.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // One trip of the road: the car called, how the driver is announced, how it is paid.
    enum class Car { Taxi, VIP };
    enum class Pay { Balance, Alipay, WeChat, UnionPay, Cash };
    struct Trip {
        Car car;
        bool driverByPush;
        Pay pay;
    };

  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs for every screen the road reaches, with its name numbered in road order
    // ("07-place-search"); the host's test paints the window there.
    std::function<void(const std::string& name)> onScreen;

    // The road in its parts.
    void firstStart();
    void signInBySmsCode();
    void startAgainSignedIn();
    // A start with an advertisement stored, skipped or shown for its time; then the home
    // screen with its banners closed.
    void launchPastTheAdvertisement(bool picture, bool skip);
    void watchTheCars();
    std::shared_ptr<WaitingForReplyViewController> call(Car car);
    std::shared_ptr<WaitingOnTheTrainViewController> waitForTheDriver(
        const std::shared_ptr<WaitingForReplyViewController>& waiting, bool byPush);
    std::shared_ptr<PayViewController> rideAndFinish(
        const std::shared_ptr<WaitingOnTheTrainViewController>& driver, Car car);
    std::shared_ptr<PayViewController> startAgainWithTheUnpaidOrder();
    void pay(const std::shared_ptr<PayViewController>& page, const Trip& trip);
    void rateAndGoHome();
    void startAgainAfterPaying();
    void topUpFromTheSideMenu();

    // The road from start-up to the first rating, then every other trip of `trips` and the
    // top-up.
    void walkToTheFirstRating(const Trip& trip);
    void walkTheRest(const std::vector<Trip>& trips);

    // Moves the clock `seconds`, one at a time, taking in each second's answers.
    void pass(double seconds);
    // Moves the clock a second at a time until `done` (at most `seconds`).
    bool passUntil(const std::function<bool()>& done, double seconds = 60);
    // Takes in every answer under way and what it starts, without moving the clock.
    void quiet();
    // As after the app's process ended: a fresh window, stores read again, nothing in memory.
    void startAgain();
    // Hands the screen on top to onScreen, after a second for transitions unless `settled`.
    void screen(const std::string& name, bool settled = false);

    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(topScreen());
    }
    std::shared_ptr<HomePageViewController> home() const;
    bool tapAlertButton(const std::string& title, const std::string& button);

    // The wire: each expected request is found among those not yet checked (the first to its
    // path), its fields compared name by name in order. A value "<token>" stands for a request
    // token made from the passenger's login token.
    void expectSent(const std::string& path, const Fields& fields);
    // Every request to `path` not yet checked has these fields (a poll).
    void expectPolled(const std::string& path, const Fields& fields);
    // Requests to the push service (its registration and long polls) are its own traffic.
    void skipPushService();
    // Fails on any request not checked yet.
    void expectNothingElse();
    // The requests of a start (advertisement, banners and their images).
    void expectAStart(bool storedImage);
    // What the home screen asks while shown: its place, the nearby cars, the passenger.
    void expectHomeTraffic();
    // The coupon check of the payment page.
    void expectCouponCheck();
    std::string uid() const;
    Fields passenger() const;
    Fields order(const std::string& orderId) const;

    std::shared_ptr<fake::TripLife> life;
    std::unique_ptr<LocalWeChatPay> wechatPay;
    int pushesHeard = 0;
    std::string phone;
    int screens = 0;
    std::string paidYuan;

  private:
    bool matches(const fake::FakeRequest& request, const Fields& fields, std::string& why) const;
    void take();

    std::vector<fake::FakeRequest> unchecked_;
    std::size_t taken_ = 0;
    base::NotificationCenter::Observation pushes_;
};

}  // namespace test
