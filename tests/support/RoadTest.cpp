/*
 * Walks a passenger's whole path through the app against the fake back-end: launch, sign-in by
 * SMS, calling a car, the ride, payment, rating and a top-up, with new starts in between. The
 * stages run in a fixed order, because one begins on the screen and with the stored state that the
 * one before it left. Time moves through pass and passUntil, which let answers arrive after every
 * second. Requests gather in unchecked_, from which expectSent and expectPolled remove what a
 * stage accounts for; expectNothingElse then fails on what is left, so a stage has to name its own
 * traffic before it ends.
 */
#include "tests/support/RoadTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/sdk/AlipaySandbox.h"
#include "platform/sdk/PushClient.h"
#include "platform/sdk/PushSandboxClient.h"
#include "platform/sdk/UnionPaySandbox.h"
#include "platform/sdk/WeChatSandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "src/account/ServerWebPageViewController.h"
#include "src/app/GudeViewController.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/common/RateView.h"
#include "src/common/SafeReaders.h"
#include "src/common/StringMD5.h"
#include "src/model/OrderStateDefault.h"
#include "src/model/UrlLoginSuffix.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/network/Endpoints.h"
#include "src/network/GetToken.h"
#include "src/network/HTTPRequestManager.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/MoneyText.h"
#include "src/payment/PayFinishViewController.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "src/payment/XMLHelper.h"
#include "src/ride/ComAddressView.h"
#include "src/ride/HeaderShowAddressView.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/JNDacheTypeSelectView.h"
#include "src/ride/LeftTableViewCell.h"
#include "src/ride/LeftView.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/ride/ZRHomaPageFooterView.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "src/trip/DriverEvaluateCell.h"
#include "src/trip/EvaluateCheckBoxView.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnCarAnnotationView.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesAccount.h"
#include "tools/fake_backend/RoutesTrip.h"

namespace test {

namespace {

// Where the passenger stands, as the position service reports it.
constexpr double kLatitude = 30.5810, kLongitude = 114.2980;

// Whether `value` is a request token of `loginToken`: its MD5 with the shared key's digits put
// in at the 16 positions that its last 16 characters name.
bool isRequestToken(const std::string& value, const std::string& loginToken) {
    // A character's place in this string is its value: '0' is 0, 'A' is 10 and 'V' is 31, enough
    // to name a position in the 32 digits of an MD5.
    static const std::string kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // 32 mixed digits and 16 position characters make 48. An empty login token is refused
    // outright, so with nobody signed in a "<token>" field cannot match.
    if (value.size() != 48 || loginToken.empty()) return false;
    std::string expected = md5String(loginToken);
    const std::string key = md5String(GetToken::tokenKey());
    for (std::size_t i = 32; i < 48; ++i) {
        const auto p = kDigits.find(value[i]);
        // Position 31, the character 'V', is refused as well, so the last digit of an accepted
        // token is always the login token's own.
        if (p == std::string::npos || p > 30) return false;
        // A tail that starts with 'A' gives p = 10, and digit 10 then comes from the key. A
        // position named twice does no harm, since the same digit is copied again.
        expected[p] = key[p];
    }
    // Just the first 32 characters are compared. The 16 behind them were read as positions, and
    // any valid choice of them is accepted, so the sender may pick them freely.
    return value.compare(0, 32, expected) == 0;
}

// Prints the fields in the brace form that the expected Fields have in this code, so a failure can
// be held against the expectation directly. Values are printed as they are, without escaping
// quotes.
std::string describe(const fake::FakeRequest& request) {
    std::ostringstream out;
    out << request.method << " " << request.path << "\n    {";
    for (const auto& [name, value] : request.pairs)
        out << "{\"" << name << "\", \"" << value << "\"}, ";
    out << "}";
    return out.str();
}

}  // namespace

void RoadTest::SetUp() {
    ScreenTest::SetUp();
    // The fake back-end's own map search, order life and push service answer; the payment
    // libraries are the sandboxes, which ask the passenger.
    useTheBackendsMapSearch();
    useShared(&sdk::PushClient::setShared, std::make_shared<sdk::PushSandboxClient>());
    useShared(&sdk::AlipaySdk::setShared, std::make_shared<sdk::AlipaySandbox>());
    useShared(&sdk::WeChatApi::setShared, std::make_shared<sdk::WeChatSandbox>());
    useShared(&sdk::UnionPaySdk::setShared, std::make_shared<sdk::UnionPaySandbox>());
    // The constructor reads the shared settings, writes its certificate file into the data
    // directory and points the app's order address at the local service, so this has to be done
    // before a payment starts.
    wechatPay = std::make_unique<LocalWeChatPay>(dataDirectory);
    life = fake::TripLife::of(backend);
    // Orders age by the test's clock rather than real time, so delays such as kTakeAfter and
    // kArriveAfter pass when the test advances. The lambda keeps its own copy of `clock` and does
    // not hold the test object.
    life->setClock([clock = clock] { return clock->now(); });
    pushes_ = base::NotificationCenter::defaultCenter().observe(
        sdk::PushClient::kNetworkDidReceiveMessageNotification,
        [this](const base::Notification&) { ++pushesHeard; });
    // The choice of number decides the sign-in's path: without a nickname on the server, the login
    // leads to the nickname page, which signInBySmsCode expects.
    phone = fake::kPhoneWithoutNickname;
}

void RoadTest::TearDown() {
    // The observer captures `this`, so its subscription is given up before the rest of the test is
    // taken down.
    pushes_ = {};
    ScreenTest::TearDown();
    // The payment service is stopped last, by LocalWeChatPay's destructor, so it still answers
    // while the screens are being taken down.
    wechatPay.reset();
}

// --- Moving on ------------------------------------------------------------------------------

void RoadTest::quiet() {
    waitForAnswers();
    // startAgain calls this between dropping the old window and making the new one, so there may
    // be no window to lay out.
    if (window) window->layoutIfNeeded();
}

// Goes in steps of one second and lets the answers in after each, so a timer's next tick finds the
// previous request answered. A fraction counts as a whole step: 2.5 advances three seconds, and 0
// advances none.
void RoadTest::pass(double seconds) {
    for (double done = 0; done < seconds; done += 1) {
        advance(1);
        quiet();
    }
}

// Tests the condition before the first step, so something already true costs no time on the clock.
// With seconds = 2 it is tested at 0, 1 and 2 seconds, and the result is the condition's state at
// the end.
bool RoadTest::passUntil(const std::function<bool()>& done, double seconds) {
    quiet();
    for (double waited = 0; !done() && waited < seconds; waited += 1) {
        advance(1);
        quiet();
    }
    return done();
}

void RoadTest::startAgain() {
    // As a new process: the window and its screens go, the stores are read again, and the app
    // starts in a new window.
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    // A screen presented over the root is closed before the root goes.
    if (auto root = window->rootViewController()) root->dismissViewController(false);
    window->setRootViewController(nullptr);
    window.reset();
    // Answers still under way arrive now, before the stores are read again; otherwise an answer
    // meant for the old run could land in the new one.
    quiet();
    restart();
    // The shared map view and the application object do not belong to the window and would outlive
    // it, so they are dropped by hand. The app itself is not launched here: callers first look at
    // what the stores alone give back.
    ZRMapView::setShared(nullptr);
    ui::Application::sharedApplication().reset();
    window = ui::Window::create(ui::Screen::bounds());
    window->makeKeyAndVisible();
}

// Unless `settled` is set, a call moves the clock by a second, so timers may fire and their
// requests count towards the stage's traffic. Callers that measure time have to include that
// second.
void RoadTest::screen(const std::string& name, bool settled) {
    if (!settled) pass(1);  // transitions end
    char number[16];
    // The number rises even when nobody listens through onScreen, so a screen keeps its number
    // either way. With `screens` at 4 the next name starts with "05-".
    std::snprintf(number, sizeof number, "%02d-", ++screens);
    if (onScreen) onScreen(number + name);
}

std::shared_ptr<HomePageViewController> RoadTest::home() const {
    return top<HomePageViewController>();
}

// Taps the first button that has this text in an alert with this title. An alert with the right
// title but no such button does not end the search. The tap's answers are awaited, yet the clock
// does not move, so callers still pass time for transitions.
bool RoadTest::tapAlertButton(const std::string& title, const std::string& button) {
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
        if (alert->title() != title) continue;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            if (alert->buttonTitleAtIndex(i) == button) {
                const bool tapped = tap(alert->buttonAtIndex(i));
                quiet();
                return tapped;
            }
    }
    return false;
}

// --- The wire -------------------------------------------------------------------------------

void RoadTest::take() {
    quiet();
    const auto all = backend.requests();
    // The back-end gives its whole history on every call, and taken_ is how much of it was read
    // before. With 7 taken and 10 in the list, entries 7, 8 and 9 are added, which relies on the
    // list growing only at its end.
    for (std::size_t i = taken_; i < all.size(); ++i) unchecked_.push_back(all[i]);
    taken_ = all.size();
}

// Compares by position: the number of fields, their order and their exact text all count, so
// "30.581" does not equal "30.581000". `why` is written only on a mismatch and describes the first
// one found.
bool RoadTest::matches(const fake::FakeRequest& request, const Fields& fields,
                       std::string& why) const {
    if (request.pairs.size() != fields.size()) {
        why = "has " + std::to_string(request.pairs.size()) + " fields";
        return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [name, value] = request.pairs[i];
        const auto& [expectedName, expectedValue] = fields[i];
        if (name != expectedName) {
            why = "field " + std::to_string(i) + " is " + name;
            return false;
        }
        // Accepts any value but still requires the field at this place. It serves the driver's
        // route, whose origin changes as the car moves.
        if (expectedValue == "<*>") continue;
        if (expectedValue == "<sms token>") {
            if (!isRequestToken(value, GetToken::smsAppConstant())) {
                why = name + " is no token of the SMS constant: " + value;
                return false;
            }
        } else if (expectedValue == "<token>") {
            // The token is taken from the user signed in at the time of the check, not when the
            // request was sent, so a stage has to check its requests before the user changes.
            auto user = ZRLoginDefault::currentUser();
            if (!isRequestToken(value, user && user->token ? *user->token : std::string())) {
                why = name + " is no token of the login token: " + value;
                return false;
            }
        } else if (value != expectedValue) {
            why = name + " is \"" + value + "\"";
            return false;
        }
    }
    return true;
}

// Requires a matching request and uses up exactly one, so two equal requests need two calls.
// Others to the same path stay in the list, and a repeat that nobody expected is found by
// expectNothingElse.
void RoadTest::expectSent(const std::string& path, const Fields& fields) {
    take();
    // Requests under way at once may reach the server in any order.
    const std::string full = fake::FakeBackend::pathFor(path);
    auto first = unchecked_.end();
    for (auto it = unchecked_.begin(); it != unchecked_.end(); ++it) {
        if (it->path != full) continue;
        std::string why;
        if (matches(*it, fields, why)) {
            unchecked_.erase(it);
            return;
        }
        // Remembers the earliest request to the right path, so that a failure can show what was
        // sent instead of merely saying that nothing matched.
        if (first == unchecked_.end()) first = it;
    }
    if (first == unchecked_.end()) {
        ADD_FAILURE() << "no request to " << path;
        return;
    }
    std::string why;
    // Run once more for its reason alone, because `why` inside the loop belonged to whichever
    // request was tried there.
    matches(*first, fields, why);
    ADD_FAILURE() << describe(*first) << "\n  " << why;
    // The mismatch has been reported, so it is removed and does not fail a second time in
    // expectNothingElse.
    unchecked_.erase(first);
}

// For requests whose number depends on time: any count passes, including none, but each one sent
// to the path has to match. Where a request must have happened, expectSent is the one to use.
void RoadTest::expectPolled(const std::string& path, const Fields& fields) {
    take();
    const std::string full = fake::FakeBackend::pathFor(path);
    for (auto it = unchecked_.begin(); it != unchecked_.end();) {
        if (it->path != full) {
            ++it;
            continue;
        }
        std::string why;
        EXPECT_TRUE(matches(*it, fields, why)) << describe(*it) << "\n  " << why;
        // Removed whether it matched or not, so one bad poll gives one failure. Erasing returns
        // the next element, which is why this branch does not advance the iterator.
        it = unchecked_.erase(it);
    }
}

void RoadTest::skipPushService() {
    take();
    std::erase_if(unchecked_,
                  [](const fake::FakeRequest& r) { return r.path.starts_with("/push/"); });
}

// Closes a stage. Leftovers are reported one by one and then cleared, so the next stage starts
// with an empty list and is not blamed for this one's traffic. Requests to the push service are
// set aside first.
void RoadTest::expectNothingElse() {
    skipPushService();
    for (const auto& request : unchecked_) ADD_FAILURE() << "not expected: " << describe(request);
    unchecked_.clear();
}

// --- What the screens send -----------------------------------------------------------------

namespace {

using Fields = RoadTest::Fields;

constexpr const char* kRegeo = "/mapsearch/regeo";
constexpr const char* kAround = "/mapsearch/place/around";
constexpr const char* kPlaceText = "/mapsearch/place/text";
constexpr const char* kDriving = "/mapsearch/direction/driving";
// The pin's place as the single-precision map model gives it.
constexpr const char* kPinLat = "30.580999";
// 114.298 has no exact single-precision form; the nearest value is about 114.2979965, which prints
// as 114.297997 with six decimals. In the same way 30.581 becomes 30.580999.
constexpr const char* kPinLon = "114.297997";

// The names stand in alphabetical order, as in the other map requests here, and matches needs that
// order.
Fields regeo(const std::string& location) {
    return {{"extensions", "all"},
            {"key", "sandbox-map-key"},
            {"language", "zh"},
            {"location", location},
            {"radius", "100"}};
}
Fields around() {
    // The location keeps double precision here, 30.581000, while regeo gets the single-precision
    // 30.580999. The two texts differ for the same pin and cannot be shared. The empty `types`
    // field still has to be sent.
    return {{"key", "sandbox-map-key"},
            {"keywords", "地名地址信息|风景名胜|地铁站|政府机构及社会团体|商务|5星级酒店"},
            {"language", "zh"},
            {"location", "30.581000,114.298000"},
            {"radius", "3000"},
            {"types", ""}};
}
// Carries neither user nor token, so the same expectation holds before and after sign-in.
Fields cars() {
    return {{"fPLat", kPinLat}, {"fPLon", kPinLon}};
}

}  // namespace

std::string RoadTest::uid() const {
    auto user = ZRLoginDefault::currentUser();
    return user ? user->userId.text() : std::string();
}

// The order of the two fields matters to callers: rideAndFinish inserts its own fields between
// them by index.
RoadTest::Fields RoadTest::passenger() const {
    return {{"uid", uid()}, {"token", "<token>"}};
}

RoadTest::Fields RoadTest::order(const std::string& orderId) const {
    return {{"uid", uid()}, {"or_id", orderId}, {"token", "<token>"}};
}

// These are polls, so none of them has to occur. User info is accepted only while somebody is
// signed in; a signed-out home screen asking for it would leave the request over and fail the
// stage.
void RoadTest::expectHomeTraffic() {
    expectPolled(kRegeo, regeo(std::string(kPinLat) + "," + kPinLon));
    expectPolled(kAround, around());
    expectPolled(Endpoints::kNearbyCars, cars());
    if (ZRLoginDefault::onLogining()) expectPolled(Endpoints::kUserInfo, passenger());
}

void RoadTest::expectCouponCheck() {
    expectSent(Endpoints::kConfirmCoupons,
               {{"uid", uid()}, {"token", "<token>"}, {"coupons_version", "1"}});
}

// Three requests go to one advertising path and differ only in their fields, so they are told
// apart by `type` or by having no field at all, whatever order they arrive in.
void RoadTest::expectAStart(bool first) {
    expectSent(Endpoints::kAdvertising, {{"type", "8"}});  // the launch advertisement
    expectSent(Endpoints::kAdvertising, {});               // the side menu's banners
    expectSent(Endpoints::kAdvertising, {{"type", "4"}});  // the home screen's banners
    // The advertisement's image is stored for the next start; at the first start, with none
    // stored, it is also shown. The banners' images stay in memory for the app's run.
    expectSent("/images/launch.png", {});
    if (!first) return;
    expectSent("/images/launch.png", {});
    expectSent("/images/banner1.png", {});
    expectSent("/images/banner2.png", {});
}

// --- The road -------------------------------------------------------------------------------

void RoadTest::walkToTheFirstRating(const Trip& trip) {
    firstStart();
    // A failed ASSERT returns only from the function it stands in, so every stage is followed by
    // this check. Stages that return a page cannot use ASSERT, which needs a void function; they
    // use EXPECT and return null, and the stage that receives the page stops on null.
    if (HasFatalFailure()) return;
    signInBySmsCode();
    if (HasFatalFailure()) return;
    startAgainSignedIn();
    if (HasFatalFailure()) return;
    watchTheCars();
    if (HasFatalFailure()) return;
    auto waiting = call(trip.car);
    if (HasFatalFailure()) return;
    auto driver = waitForTheDriver(waiting, trip.driverByPush);
    if (HasFatalFailure()) return;
    // The returned payment page is not kept: the app is started again before paying, and the page
    // to pay on comes from that new start.
    rideAndFinish(driver, trip.car);
    if (HasFatalFailure()) return;
    auto page = startAgainWithTheUnpaidOrder();
    if (HasFatalFailure()) return;
    pay(page, trip);
    if (HasFatalFailure()) return;
    rateAndGoHome();
}

// Needs the state walkToTheFirstRating leaves: signed in, with the order paid. Every trip starts
// and ends on the home screen, so the list may hold any mix of cars and payments.
void RoadTest::walkTheRest(const std::vector<Trip>& trips) {
    startAgainAfterPaying();
    for (const auto& trip : trips) {
        // Adds the trip to every failure inside this round, for example "taxi, driver by push,
        // pay" and the number of the payment method; without it the rounds could not be told
        // apart.
        SCOPED_TRACE(std::string(trip.car == Car::Taxi ? "taxi" : "VIP car") +
                     (trip.driverByPush ? ", driver by push" : ", driver by poll") + ", pay " +
                     std::to_string(static_cast<int>(trip.pay)));
        if (HasFatalFailure()) return;
        watchTheCars();
        auto waiting = call(trip.car);
        if (HasFatalFailure()) return;
        auto driver = waitForTheDriver(waiting, trip.driverByPush);
        if (HasFatalFailure()) return;
        auto page = rideAndFinish(driver, trip.car);
        if (HasFatalFailure()) return;
        pay(page, trip);
        if (HasFatalFailure()) return;
        rateAndGoHome();
    }
    if (HasFatalFailure()) return;
    topUpFromTheSideMenu();
}

void RoadTest::firstStart() {
    launch();
    auto gude = std::dynamic_pointer_cast<GudeViewController>(window->rootViewController());
    ASSERT_TRUE(gude);
    screen("launch", true);  // as it shows before anything moves
    // Nothing stored: on to the home screen at once, the banner overlay over it.
    ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 2));
    // The position is sent once the home screen is there, and its lookups of address, places and
    // cars follow from it.
    position->sendFix(kLatitude, kLongitude);
    ASSERT_TRUE(passUntil([&] { return home()->bannerView->bannerScrollView != nullptr; }, 5));
    screen("home-banners");
    ASSERT_TRUE(tap(home()->bannerView->noBtn));
    pass(1);
    // The advertisement's image is stored for the next start.
    EXPECT_TRUE(defaults->dataForKey(HTTPRequestManager::kLaunchImageKey));
    screen("home-signed-out");
    expectAStart(true);
    expectHomeTraffic();
    expectNothingElse();
}

void RoadTest::signInBySmsCode() {
    const auto& right = home()->navigationItem().rightBarButtonItems();
    ASSERT_FALSE(right.empty());
    ASSERT_TRUE(tap(right.back()->customView()));
    pass(1);
    auto login = top<LoginViewController>();
    ASSERT_TRUE(login);
    screen("sign-in");
    ASSERT_TRUE(type(login->textTel, phone));
    ASSERT_TRUE(tap(login->btnyz));
    // Lets the request for the code be answered without moving the clock.
    quiet();
    ASSERT_TRUE(type(login->textyz, fake::kSandboxSmsCode));
    screen("sign-in-code-sent");
    ASSERT_TRUE(tap(login->btnOK));
    ASSERT_TRUE(passUntil([&] { return top<NameViewController>() != nullptr; }, 3));
    auto name = top<NameViewController>();
    screen("nickname");
    ASSERT_TRUE(type(name->textName, "小李"));
    ASSERT_TRUE(tap(name->btnOK));
    ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 3));
    EXPECT_TRUE(ZRLoginDefault::onLogining());
    // Time for the home screen to make its first signed-in requests, so they belong to this stage
    // and are accounted for below.
    pass(2);
    screen("home-signed-in");
    expectSent(Endpoints::kSendCaptcha, {{"phone", phone}, {"token", "<sms token>"}});
    expectSent(Endpoints::kLogin, {{"phone", phone},
                                   {"valcode", fake::kSandboxSmsCode},
                                   {"decode", sdk::PushClient::shared()->registrationID()}});
    // Without this, an empty registration ID on both sides would satisfy the login check above.
    EXPECT_FALSE(sdk::PushClient::shared()->registrationID().empty());
    expectSent(Endpoints::kAddNickname,
               {{"uid", uid()}, {"token", "<token>"}, {"nickname", "小李"}});
    expectHomeTraffic();
    expectNothingElse();
}

void RoadTest::startAgainSignedIn() {
    startAgain();
    // Read after the stores were loaded again and before the launch, so these values can only come
    // from what was saved.
    ASSERT_TRUE(ZRLoginDefault::onLogining());
    auto user = ZRLoginDefault::currentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userName.value_or(""), "小李");
    EXPECT_EQ(user->userPhone.value_or(""), phone);
    EXPECT_FALSE(user->token.value_or("").empty());
    EXPECT_EQ(user->yanZheng.value_or(""), fake::kSandboxSmsCode);
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    // The login token is kept by the secure store, never in the defaults file.
    std::ifstream stored(dataDirectory / "defaults.json");
    const std::string text((std::istreambuf_iterator<char>(stored)), {});
    // Finding the nickname proves that the file was written and read; only then does the absence
    // of the token mean something. An empty token would be found at position 0 and fail the next
    // check.
    EXPECT_NE(text.find("小李"), std::string::npos);
    EXPECT_EQ(text.find(user->token.value_or("")), std::string::npos);

    launchPastTheAdvertisement(true, true);
    expectAStart(false);
    expectHomeTraffic();
    expectNothingElse();
}

// `picture` costs one more second, so it goes together with `skip`: without skipping, the check
// that the advertisement still shows has to fall at two seconds of its three, and a picture would
// push it to the third.
void RoadTest::launchPastTheAdvertisement(bool picture, bool skip) {
    launch();
    auto gude = std::dynamic_pointer_cast<GudeViewController>(window->rootViewController());
    ASSERT_TRUE(gude);
    // The advertisement stored at the last start shows until its time is up or it is skipped.
    EXPECT_TRUE(gude->LocalHaveImage());
    pass(1);
    if (picture) screen("launch-advertisement");
    if (skip) {
        ASSERT_TRUE(tap(gude->btnTiaoGuo));
        ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 2));
    } else {
        // The advertisement's own time (3 seconds on the fake back-end) runs out.
        pass(1);
        EXPECT_EQ(home(), nullptr);
        ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 3));
    }
    position->sendFix(kLatitude, kLongitude);
    ASSERT_TRUE(passUntil([&] { return home()->bannerView->bannerScrollView != nullptr; }, 5));
    ASSERT_TRUE(tap(home()->bannerView->noBtn));
    pass(1);
}

void RoadTest::watchTheCars() {
    auto h = home();
    ASSERT_TRUE(h);
    ASSERT_TRUE(passUntil(
        [&] {
            // The header's list may be empty or hold a null entry until the pin's address has been
            // looked up, so both are tested before the name is read.
            const auto& places = *h->headerView->array;
            return !places.empty() && places[0] && places[0]->mName == "人民政府";
        },
        5));
    pass(2);
    EXPECT_FALSE(h->carAnnotations.empty());
    screen("home-cars");
    expectHomeTraffic();
    expectNothingElse();
}

std::shared_ptr<WaitingForReplyViewController> RoadTest::call(Car car) {
    auto h = home();
    EXPECT_TRUE(h);
    if (!h) return nullptr;
    // The button's tag is the base plus 0 for the VIP car and plus 1 for the taxi.
    EXPECT_TRUE(tap(h->dacheTypeSelectView->viewWithTag(JNDacheTypeSelectView::kButtonTagBase +
                                                        (car == Car::VIP ? 0 : 1))));
    pass(1);
    EXPECT_TRUE(tap(findByText(h->homePageFooterView, "现在用车")));
    pass(1);
    expectHomeTraffic();
    expectNothingElse();
    auto search = top<NowtakeataxiViewController>();
    EXPECT_TRUE(search);
    if (!search) return nullptr;
    screen("place-search");
    // The text goes in one character at a time, which is why three searches are expected below,
    // the last for the full word.
    EXPECT_TRUE(type(search->searchTextField, "火车站"));
    EXPECT_TRUE(passUntil([&] { return !search->arrayShow().empty(); }, 3));
    screen("place-search-found");
    // A search for every character typed, in the passenger's city.
    for (const char* text : {"火", "火车", "火车站"})
        expectSent(kPlaceText, {{"city", "江宁省"},
                                {"extensions", "all"},
                                {"key", "sandbox-map-key"},
                                {"keywords", text},
                                {"language", "zh"}});
    EXPECT_TRUE(select(search->table(), 0));
    pass(1);
    auto confirmation = top<InfoConfirmationViewController>();
    EXPECT_TRUE(confirmation);
    if (!confirmation) return nullptr;
    if (car == Car::VIP) {
        // `dis` is the length of the route, and a VIP car's estimate is asked for with it, so the
        // route has to be there before the order is placed. A taxi needs no route.
        EXPECT_TRUE(passUntil([&] { return confirmation->dis > 0; }, 5));
    }
    pass(1);
    screen(car == Car::VIP ? "confirmation-vip" : "confirmation-taxi");
    EXPECT_TRUE(tap(confirmation->btnCalltaxi));
    EXPECT_TRUE(passUntil([&] { return top<WaitingForReplyViewController>() != nullptr; }, 3));
    auto waiting = top<WaitingForReplyViewController>();
    screen("waiting");
    if (car == Car::VIP) {
        // The route to the station and the estimate by its length.
        expectSent(kDriving, {{"destination", "30.586800,114.318703"},
                              {"extensions", "all"},
                              {"key", "sandbox-map-key"},
                              {"language", "zh"},
                              {"origin", std::string(kPinLat) + "," + kPinLon},
                              {"strategy", "2"}});
        expectSent(Endpoints::kBudget, {{"strat_addr", "青澜市中山区府前街道府前社区市民广场"},
                                        {"end_addr", "东湖区站前路1号"},
                                        {"distance", std::to_string(confirmation->dis)}});
    }
    // Start and end coordinates are written differently, "30.581" against "30.586800", and are
    // compared as text, so both forms have to stay as they are.
    Fields called = {{"uid", uid()},
                     {"type", car == Car::VIP ? "3" : "0"},
                     {"strat_addr", "人民政府"},
                     {"start_lat", "30.581"},
                     {"start_lon", "114.298"},
                     {"end_lat", "30.586800"},
                     {"end_lon", "114.318703"},
                     {"token", "<token>"},
                     {"end_addr", "青澜市火车站"}};
    // A taxi's order has four more fields at the end, 13 in place of 9. They are sent even when
    // unused, as "0" or as empty text.
    if (car == Car::Taxi) {
        for (const char* extra : {"tip", "ismper"}) called.emplace_back(extra, "0");
        for (const char* extra : {"yytime", "saymore"}) called.emplace_back(extra, "");
    }
    expectSent(Endpoints::kCallCar, called);
    // The home screen polled until the search page covered it.
    expectHomeTraffic();
    expectNothingElse();
    return waiting;
}

std::shared_ptr<WaitingOnTheTrainViewController> RoadTest::waitForTheDriver(
    const std::shared_ptr<WaitingForReplyViewController>& waiting, bool byPush) {
    EXPECT_TRUE(waiting);
    if (!waiting) return nullptr;
    const std::string orderId = life->lastOrderId();
    EXPECT_EQ(waiting->orderId, orderId);
    // The waiting page has to survive an answer that says no driver was found yet.
    pass(2);  // a poll: still searching
    EXPECT_EQ(top<WaitingForReplyViewController>(), waiting);
    // Counted before the order is taken, so a push that arrives at once is still noticed.
    const int heard = pushesHeard;
    if (byPush) {
        life->takeOrder(orderId, true);
        // The push comes on the push client's own thread; the clock stands still meanwhile.
        EXPECT_TRUE(waitFor([&] { return pushesHeard > heard; }));
        quiet();
        pass(1);
    } else {
        // Here nobody takes the order by hand: it is taken kTakeAfter seconds into its life, and
        // two more seconds leave room for the poll to see it.
        EXPECT_TRUE(passUntil([&] { return top<WaitingOnTheTrainViewController>() != nullptr; },
                              fake::TripLife::kTakeAfter + 2));
        // The push that follows the poll's answer opens nothing more.
        EXPECT_TRUE(waitFor([&] { return pushesHeard > heard; }));
        quiet();
    }
    auto driver = top<WaitingOnTheTrainViewController>();
    EXPECT_TRUE(driver);
    if (!driver) return nullptr;
    EXPECT_EQ(driver->orderId(), orderId);
    pass(1);
    // A further second later the same page is still on top, so push and poll together have opened
    // one page and not two.
    EXPECT_EQ(top<WaitingOnTheTrainViewController>(), driver);
    screen(byPush ? "driver-by-push" : "driver-by-poll");
    expectPolled(Endpoints::kOrderState, {{"oid", orderId}});
    expectNothingElse();
    return driver;
}

std::shared_ptr<PayViewController> RoadTest::rideAndFinish(
    const std::shared_ptr<WaitingOnTheTrainViewController>& driver, Car car) {
    EXPECT_TRUE(driver);
    if (!driver) return nullptr;
    // The driver's place is asked for every 5 seconds, so 12 seconds cover at least two polls.
    EXPECT_TRUE(passUntil([&] { return driver->carAnnotation != nullptr; }, 12));
    screen("driver-coming");
    if (car == Car::VIP) {
        // The car reaches the pick-up and the trip runs for a few minutes.
        EXPECT_TRUE(passUntil([&] { return driver->vipCarAnnotation != nullptr; },
                              fake::TripLife::kArriveAfter + 12));
        // The half minute beyond two whole minutes leaves room for the seconds spent before and
        // during the picture, so the fare stays at two minutes and does not reach the third.
        pass(150);
        screen("driver-vip-fare");
        // Two and a half minutes under way: the fare of two whole minutes on the car's marker.
        auto marker = std::dynamic_pointer_cast<WaitingOnCarAnnotationView>(
            driver->zrMapView()->mapView->viewForMarker(*driver->vipCarAnnotation));
        EXPECT_TRUE(marker);
        if (marker) {
            // The price is split over two labels, joined here. It is the sum of the two lines
            // below: 14.50 for 1.00 km and 1.00 for 2 minutes make 15.50.
            EXPECT_EQ(marker->priceYuanLabel->text() + marker->priceDotLabel->text(), "15.50");
            EXPECT_EQ(marker->distancePriceLabel->text(), "里程费(1.00公里) 14.50元");
            EXPECT_EQ(marker->timePriceLabel->text(), "时长费(2) 1.00元");
        }
    } else {
        // At the pick-up the car leaves the map and its arrival is said.
        EXPECT_TRUE(passUntil([&] { return driver->carAnnotation == nullptr; },
                              fake::TripLife::kArriveAfter + 6));
        EXPECT_TRUE(isShowing(WaitingOnTheTrainViewController::kArrived));
        screen("driver-arrived");
    }
    // The driver's place every 5 seconds and, while the car comes, its route to the pick-up.
    expectPolled(Endpoints::kDriverPosition, order(driver->orderId()));
    expectPolled(kDriving, {{"destination", std::string(kPinLat) + "," + kPinLon},
                            {"extensions", "all"},
                            {"key", "sandbox-map-key"},
                            {"language", "zh"},
                            {"origin", "<*>"},
                            {"strategy", "0"}});
    if (car == Car::VIP) expectPolled(Endpoints::kEverMoney, order(driver->orderId()));
    // Closes the ride's traffic before the trip is finished, so what follows belongs to the finish
    // alone.
    expectNothingElse();
    EXPECT_TRUE(tap(driver->finishButton));
    EXPECT_TRUE(passUntil([&] { return top<PayViewController>() != nullptr; }, 3));
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    auto page = top<PayViewController>();
    screen("payment");
    Fields finished = passenger();
    // Builds uid, status, or_id, token from uid, token: inserting at 1 gives uid, status, token,
    // and the next insertion at 2 puts the order ahead of the token. Swapping the two insertions
    // would change the order and fail the match.
    finished.insert(finished.begin() + 1, {"status", "1"});
    finished.insert(finished.begin() + 2, {"or_id", driver->orderId()});
    expectSent(Endpoints::kUpdatePassengerStatus, finished);
    expectCouponCheck();
    if (car == Car::VIP) expectPolled(Endpoints::kEverMoney, order(driver->orderId()));
    expectNothingElse();
    return page;
}

std::shared_ptr<PayViewController> RoadTest::startAgainWithTheUnpaidOrder() {
    const std::string orderId = life->lastOrderId();
    startAgain();
    EXPECT_TRUE(ZRLoginDefault::onLogining());
    EXPECT_TRUE(OrderStateDefault::isFinishOrder());
    // The order to pay, with its driver, as the finish stored it.
    const base::Json stored = OrderStateDefault::currentUserOrder();
    EXPECT_EQ(stored.value("orderId", ""), orderId);
    const base::Json* driver = jsonValue(stored, "driver");
    EXPECT_EQ(driver ? safeString(*driver, "name") : std::string(), "王师傅");

    // The one start in which the advertisement runs out by itself; the other starts skip it.
    launchPastTheAdvertisement(false, false);
    if (HasFatalFailure()) return nullptr;
    EXPECT_TRUE(passUntil(
        [&] {
            const auto& places = *home()->headerView->array;
            return !places.empty() && places[0] && places[0]->mName == "人民政府";
        },
        5));
    // The address shortcuts lead to the unpaid order first.
    EXPECT_TRUE(tap(home()->homePageFooterView->viewWithTag(1)));
    pass(1);
    auto shortcuts = home()->addressShortcuts();
    EXPECT_TRUE(shortcuts);
    if (!shortcuts) return nullptr;
    EXPECT_TRUE(tap(shortcuts->viewWithTag(ComAddressView::kAddressTagBase)));
    quiet();
    screen("unpaid-order");
    EXPECT_TRUE(tapAlertButton("您当前有未付款订单，请点击完成付款", "确定"));
    EXPECT_TRUE(passUntil([&] { return top<PayViewController>() != nullptr; }, 3));
    auto page = top<PayViewController>();
    EXPECT_TRUE(page);
    if (!page) return nullptr;
    // The reopened page has to be for the order that was current before the app was started again.
    EXPECT_EQ(page->orderId, orderId);
    screen("payment-after-restart");
    expectAStart(false);
    expectHomeTraffic();
    expectCouponCheck();
    expectNothingElse();
    return page;
}

void RoadTest::pay(const std::shared_ptr<PayViewController>& page, const Trip& trip) {
    ASSERT_TRUE(page);
    // Copied now, because the requests are checked after the payment page has been left.
    const std::string orderId = page->orderId;
    // A taxi's fare is what the meter showed; a VIP car's is the server's running fare.
    if (trip.car == Car::Taxi) {
        // Once the page's coupons have come: their answer reloads the table that holds the
        // field, which ends editing.
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(type(page->textF, "23.50"));
    } else {
        // The field shows "0.00" until the first running fare arrives, and paying before that
        // would send no amount.
        ASSERT_TRUE(passUntil([&] { return page->textF->text() != "0.00"; }, 10));
        // The passenger takes a minute to choose: the fare ended with the trip.
        const std::string fare = page->textF->text();
        pass(60);
        EXPECT_EQ(page->textF->text(), fare);
    }
    const std::string yuan = page->textF->text();
    // The amount in hundredths: "23.50" gives "2350". Text that is no amount becomes "-1", which
    // fails the comparisons below instead of passing unnoticed.
    const std::string fen = std::to_string(MoneyText::fen(std::string_view(yuan)).value_or(-1));
    if (trip.pay == Pay::Cash) {
        ASSERT_TRUE(tap(page->navigationItem().rightBarButtonItems().back()->customView()));
        quiet();
        screen("pay-cash");
        ASSERT_TRUE(tapAlertButton("提示", "确定"));
    } else {
        // The value of Pay is used directly as the row in the table's payment section, so the
        // enum's order has to follow the table's. Cash is handled above because it is reached from
        // the navigation bar.
        ASSERT_TRUE(select(page->table, static_cast<int>(trip.pay), 2));
        ASSERT_TRUE(tap(page->okButton));
        screen("paying");
        // The payment apps show the amount they were given.
        const auto alerts = ui::AlertView::visibleAlerts();
        // Has to stop the stage on failure, since the first alert is read next.
        ASSERT_EQ(alerts.size(), 1u);
        const std::string shown = alerts[0]->message();
        switch (trip.pay) {
            case Pay::Balance:
                EXPECT_EQ(shown, "支付金额:" + yuan);
                ASSERT_TRUE(tapAlertButton("是否确定使用余额支付", "继续支付"));
                break;
            case Pay::Alipay:
                EXPECT_NE(shown.find("¥" + yuan), std::string::npos) << shown;
                ASSERT_TRUE(tapAlertButton("支付宝（沙箱）", "付款"));
                break;
            case Pay::WeChat: {
                // The order is placed with the payment service before the app asks the passenger,
                // so the request is already there. The last one counts, as earlier trips may have
                // left theirs.
                ASSERT_FALSE(wechatPay->service.received().empty());
                XMLHelper xml;
                xml.startParse(wechatPay->service.received().back().body);
                EXPECT_EQ(xml.getDict().value("total_fee", ""), fen);
                ASSERT_TRUE(tapAlertButton("微信支付（沙箱）", "确认支付"));
                break;
            }
            case Pay::UnionPay:
                ASSERT_TRUE(tapAlertButton("银联支付（沙箱）", "支付"));
                break;
            case Pay::Cash:
                break;
        }
    }
    ASSERT_TRUE(passUntil([&] { return top<PayFinishViewController>() != nullptr; }, 5));
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    // Kept for rateAndGoHome, which compares it with the total on the result page.
    paidYuan = yuan;

    switch (trip.pay) {
        case Pay::Balance:
            expectSent(Endpoints::kBalancePay, {{"uid", uid()},
                                                {"orid", orderId},
                                                {"token", "<token>"},
                                                {"couponsVer", "1"},
                                                {"kid", "0"},
                                                {"amount", yuan},
                                                {"total", yuan}});
            break;
        case Pay::UnionPay:
            // reqReserved is JSON compared as plain text, so its key order counts too. The total
            // is the amount in hundredths with ".00" added: 23.50 gives amount "2350" and total
            // "2350.00".
            expectSent(Endpoints::kUnionPayConsume,
                       {{"or_id", orderId},
                        {"uid", uid()},
                        {"token", "<token>"},
                        {"amount", fen},
                        {"reqReserved", R"({"or_id":")" + orderId + R"(","total":")" + fen +
                                            R"(.00","isCoupons":"0","coupons_version":"1",)"
                                            R"("isKims":"0","kims_id":"0"})"}});
            break;
        case Pay::Cash:
            expectSent(Endpoints::kPayCash, {{"uid", uid()},
                                             {"or_id", orderId},
                                             {"token", "<token>"},
                                             {"coupons_version", "1"},
                                             {"isCoupons", "0"},
                                             {"isKims", "0"},
                                             {"kims_id", "0"}});
            break;
        case Pay::Alipay:
        case Pay::WeChat:
            break;  // between the app and the payment service only
    }
    // A VIP car's fare until the server says the trip ended.
    if (trip.car == Car::VIP) expectPolled(Endpoints::kEverMoney, order(orderId));
    expectNothingElse();
}

void RoadTest::rateAndGoHome() {
    auto result = top<PayFinishViewController>();
    ASSERT_TRUE(result);
    screen("paid");
    // The total is checked only for payments made through the app; a cash payment is left out.
    if (!result->isPayCash) {
        EXPECT_EQ(result->amountLbl->text(), "支付总金额为" + paidYuan + "元");
    }
    auto stars = result->evaluateCell ? result->evaluateCell->rateView : nullptr;
    ASSERT_TRUE(stars);
    // The fourth star.
    const double starWidth = stars->bounds().width() / static_cast<double>(stars->starCount());
    // 3.5 star widths is the middle of the fourth star: with stars 20 wide, x = 70, between 60 and
    // 80. Aiming at the middle keeps the tap clear of the borders between levels.
    ASSERT_TRUE(tapAt(stars, {starWidth * 3.5, stars->bounds().height() / 2}));
    quiet();
    EXPECT_EQ(result->evaluateCell->rateLevel(), 4);
    const std::string praise = DriverEvaluateCell::evaluateTitlesForLevel(4).front();
    ASSERT_TRUE(tap(findByText(result->evaluateCell->evaluateView, praise)));
    screen("rating");
    ASSERT_TRUE(tap(result->finishButton));
    ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 3));
    // The user goes under "id" here, and no token is sent.
    expectSent(Endpoints::kEvaluate, {{"id", uid()}, {"level", "4"}, {"more", praise}});
    expectHomeTraffic();
    expectNothingElse();
}

void RoadTest::startAgainAfterPaying() {
    startAgain();
    EXPECT_TRUE(ZRLoginDefault::onLogining());
    // Paying cleared the unpaid order; this shows that the cleared state was stored and does not
    // come back with a new start.
    EXPECT_FALSE(OrderStateDefault::isFinishOrder());
    launchPastTheAdvertisement(false, true);
    expectAStart(false);
    expectHomeTraffic();
    expectNothingElse();
}

void RoadTest::topUpFromTheSideMenu() {
    auto h = home();
    ASSERT_TRUE(h);
    const auto& left = h->navigationItem().leftBarButtonItems();
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(tap(left.front()->customView()));
    pass(1);
    screen("side-menu");
    const auto user = ZRLoginDefault::currentUser();
    ASSERT_TRUE(user);
    const std::string address =
        urlStringWithLoginSuffix(ServerWebPageViewController::apiPageAddress(
            "Shop/Shop/charge/id/" + user->userId.text() + "/ckStr/" +
            ServerWebPageViewController::checkString("chargeCheckKey")));
    // The page has to be known to the scripted engine before the menu row opens it, under exactly
    // the address the app will build, which is why the address comes from the app's own helpers.
    ui::ScriptedWebEngine::addPage(address, {"充值", "", nullptr});
    ASSERT_TRUE(select(h->leftView()->table, 1));
    pass(1);
    auto charge = top<RechargeWebViewController>();
    ASSERT_TRUE(charge);
    screen("top-up-page");
    auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(charge->webView->engine());
    ASSERT_TRUE(engine);
    // The link is expected not to be followed: the app takes the amounts from it and opens its own
    // top-up page. The 50 and 10 come back at the end as totalMoney and giftMoney.
    EXPECT_FALSE(engine->clickLink(address + "#?money=50&gift=10"));
    pass(1);
    auto recharge = top<RechargeViewController>();
    ASSERT_TRUE(recharge);
    ASSERT_TRUE(tap(recharge->rows[1]));
    screen("top-up");
    ASSERT_TRUE(tap(recharge->okButton));
    quiet();
    screen("top-up-paying");
    ASSERT_FALSE(wechatPay->service.received().empty());
    XMLHelper xml;
    xml.startParse(wechatPay->service.received().back().body);
    // 50 yuan in hundredths. `attach` below carries the same sum as "50.00", together with the
    // user and the mark of a top-up.
    EXPECT_EQ(xml.getDict().value("total_fee", ""), "5000");
    EXPECT_EQ(xml.getDict().value("attach", ""),
              R"({"uid":")" + uid() + R"(","total":"50.00","isTopUp":"1"})");
    ASSERT_TRUE(tapAlertButton("微信支付（沙箱）", "确认支付"));
    ASSERT_TRUE(passUntil([&] { return top<RechargeFinishViewController>() != nullptr; }, 3));
    auto done = top<RechargeFinishViewController>();
    screen("top-up-done");
    EXPECT_EQ(done->mehtod, 1);  // WeChat Pay
    EXPECT_EQ(done->amountLbl->text(), "充值金额:50元");
    ASSERT_TRUE(tap(done->finishButton));
    ASSERT_TRUE(passUntil([&] { return home() != nullptr; }, 3));
    // Read after the page has been left; `done` keeps it alive until then.
    EXPECT_DOUBLE_EQ(done->totalMoney, 50);
    EXPECT_DOUBLE_EQ(done->giftMoney, 10);
    expectHomeTraffic();
    expectNothingElse();
}

}  // namespace test
