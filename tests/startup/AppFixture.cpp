/*
 * Builds the app with a window and doubles for the outside services, drives it through launch,
 * screens and restarts, and takes it down again. The doubles and the delegate are installed as
 * process-wide shared objects, while the fixture keeps its own pointers so that a test can inspect
 * and steer them. launch, show and waitUntil all go through advanceUi, which moves the virtual
 * clock first and then lays out what the timers changed.
 */
#include "tests/startup/AppFixture.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "src/app/AppDelegate.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "tests/support/UserActions.h"

void AppFixture::SetUp() {
    ui::Screen::reset();
    ui::TextMeasurer::setCurrent(std::make_shared<ui::SimpleTextMeasurer>());
    ui::Application::sharedApplication().reset();
    ui::ScriptedWebEngine::clearPages();
    sound = std::make_shared<FakeSystemSound>();
    push = std::make_shared<FakePushClient>();
    wechat = std::make_shared<FakeWeChatApi>();
    // FakeAlipaySdk reads the merchant from the shared settings as it is built, so the
    // environment's constructor must have installed them by now.
    alipay = std::make_shared<FakeAlipaySdk>();
    sdk::SystemSound::setShared(sound);
    sdk::PushClient::setShared(push);
    sdk::WeChatApi::setShared(wechat);
    sdk::AlipaySdk::setShared(alipay);
    delegate = std::make_shared<AppDelegate>();
    AppDelegate::setShared(delegate);
    window = ui::Window::create(ui::Screen::bounds());
    window->makeKeyAndVisible();
}

void AppFixture::TearDown() {
    if (window) window->setRootViewController(nullptr);
    // An alert left open (the start-up key alert) would otherwise stay on for the next test.
    for (auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    loop->advance(120);  // lets timers that hold screens run out
    window.reset();
    ui::Application::sharedApplication().reset();
    AppDelegate::setShared(nullptr);
    delegate.reset();
    sdk::SystemSound::setShared(nullptr);
    sdk::PushClient::setShared(nullptr);
    sdk::WeChatApi::setShared(nullptr);
    sdk::AlipaySdk::setShared(nullptr);
    ui::ScriptedWebEngine::clearPages();
    ui::WebView::setScriptDialogs({});  // a launch installs the app's page dialogs
}

void AppFixture::launch(const base::Json& options) {
    delegate->setWindow(window);
    ui::Application::sharedApplication().launch(delegate, options);
    advanceUi(0);
}

void AppFixture::show(const std::shared_ptr<ui::ViewController>& vc) {
    window->setRootViewController(vc);
    advanceUi(0);
}

void AppFixture::advanceUi(double seconds) {
    loop->advance(seconds);
    window->layoutIfNeeded();
}

bool AppFixture::waitUntil(const std::function<bool()>& done) {
    // The outcome is kept before the extra second, which passes even when the wait ran out.
    const bool ok = waitFor(done);
    advanceUi(1);
    return ok;
}

std::shared_ptr<ui::ViewController> AppFixture::topScreen() const {
    auto root = window->rootViewController();
    if (!root) return nullptr;
    // With a navigation controller presented over the root, the answer is that controller's top
    // screen, not the controller or the root.
    auto top = root->topPresented();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top))
        return nav->topViewController();
    return top;
}

bool AppFixture::isShowing(const std::string& text) const {
    return test::findByText(window, text) != nullptr;
}

void AppFixture::restart() {
    restartApp();
    // restartApp() cleared the shared delegate, so the member must follow or it would still name
    // the old one. Nothing is launched here; launch() hands the kept window to the new delegate.
    delegate = AppDelegate::shared();
}

void AppFixture::signIn(const std::string& name) {
    auto user = std::make_shared<ZRLoginEntity>();
    user->userId = NumberValue(25);
    user->userPhone = "13800138000";
    user->userName = name;
    user->token = "login-token-of-test";
    ZRLoginDefault::saveUser(user);
    ZRLoginDefault::changeLoingState(true);
}
