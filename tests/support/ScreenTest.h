#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "tests/support/BackendTest.h"
#include "tests/support/FakeAlipaySdk.h"
#include "tests/support/FakeMapSearchClient.h"
#include "tests/support/FakePositionClient.h"
#include "tests/support/FakePushClient.h"
#include "tests/support/FakeSystemSound.h"
#include "tests/support/FakeUnionPaySdk.h"
#include "tests/support/FakeWeChatApi.h"
#include "tests/support/ScopedOverride.h"

class AppDelegate;
namespace ui {
class AlertView;
class ViewController;
}  // namespace ui

namespace test {

// The app around its screens: the virtual clock, the fake back-end and the clean stores of
// BackendTest, a 375 x 667 key window with the deterministic text measurer, a fresh app
// delegate, and every outside service replaced by its double for the test's length (map
// search, position, push, WeChat, Alipay, UnionPay, system sound). A new screen's test needs no
// more than
//
//   struct TripTest : test::ScreenTest {};
//   TEST_F(TripTest, X) {
//       signIn();
//       auto screen = std::make_shared<TripViewController>();
//       show(BaseNavViewController::create(screen));
//       ...
//   }
class ScreenTest : public BackendTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Puts `value` in an app-wide slot (`setShared`, `setFactory`) until the test ends.
    template <class Set, class Value>
    void useShared(Set set, Value value) {
        overrides_.emplace_back(set, std::move(value));
    }

    // Starts the app as the platform would, with the delegate owning `window`.
    void launch(const base::Json& options = base::Json::object());
    // Shows `vc` as the window's root and lets it appear.
    void show(const std::shared_ptr<ui::ViewController>& vc);

    // Moves the virtual clock (timers, animations, posted tasks) and lays the window out.
    void advance(double seconds);
    // Runs what is due now and lays out.
    void settle() { advance(0); }
    // Turns the loop until `done` (answers from the back-end), then lets transitions end.
    bool waitUntil(const std::function<bool()>& done);

    // The screen on top: the top of the top-most presented flow.
    std::shared_ptr<ui::ViewController> topScreen() const;
    // Whether a view on the window (an alert, a toast, a label) shows `text`.
    bool isShowing(const std::string& text) const;
    // The alert on screen with that title, or none.
    static std::shared_ptr<ui::AlertView> alertTitled(const std::string& title);
    // Taps the button at `index` of the alert with that title and settles; whether it was there.
    bool tapAlert(const std::string& title, int index);
    // As after a restart of the app: the stores read again, a fresh app delegate.
    void restart();
    // Signs a passenger in through the stores, as a finished sign-in would; without a user id
    // the record is one the server never completed.
    void signIn(const std::string& name = "乘客", bool withUserId = true);

    // From now on the fake back-end's own map search service answers the app's searches,
    // instead of the double (the shared map is made anew, over the service).
    void useTheBackendsMapSearch();
    // The map search client the app made last (none before the first search).
    std::shared_ptr<FakeMapSearchClient> search() const { return searches->last(); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<FakeSystemSound> sound;
    std::shared_ptr<FakePushClient> push;
    std::shared_ptr<FakeWeChatApi> wechat;
    std::shared_ptr<FakeAlipaySdk> alipay;
    std::shared_ptr<FakeUnionPaySdk> unionPay;
    std::shared_ptr<FakePositionClient> position;
    std::shared_ptr<FakeMapSearchClient::Registry> searches;

  private:
    std::vector<ScopedOverride> overrides_;
};

}  // namespace test
