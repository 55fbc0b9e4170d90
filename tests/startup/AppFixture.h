#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Window.h"
#include "tests/support/BackendEnvironment.h"
#include "tests/support/FakeAlipaySdk.h"
#include "tests/support/FakePushClient.h"
#include "tests/support/FakeSystemSound.h"
#include "tests/support/FakeWeChatApi.h"

class AppDelegate;
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// The app around its screens: the fake back-end, the stores and the virtual clock of
// BackendEnvironment, a 375 x 667 key window, and the outside services replaced by doubles.
class AppFixture : public ::testing::Test, public testsupport::BackendEnvironment {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app as the platform would, with the delegate owning `window`.
    void launch(const base::Json& options = base::Json::object());
    // Shows `vc` as the window's root.
    void show(const std::shared_ptr<ui::ViewController>& vc);

    // Moves the virtual clock and lays the window out.
    void advanceUi(double seconds);
    // Turns the loop until `done` (answers from the back-end), then lets transitions end.
    bool waitUntil(const std::function<bool()>& done);

    // The screen on top: the top of the top-most presented flow.
    std::shared_ptr<ui::ViewController> topScreen() const;
    // The alert or toast texts shown now.
    bool isShowing(const std::string& text) const;
    // As after a restart of the app: the stores read again, a fresh app delegate.
    void restart();
    // Signs a passenger in through the stores, as a finished sign-in would.
    void signIn(const std::string& name);

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<FakeSystemSound> sound;
    std::shared_ptr<FakePushClient> push;
    std::shared_ptr<FakeWeChatApi> wechat;
    std::shared_ptr<FakeAlipaySdk> alipay;
};
