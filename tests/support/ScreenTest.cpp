/*
 * Builds a running app for one test out of cleared app-wide state, fake outside services and one
 * key window, and takes it apart again afterwards. launch() runs the delegate's start-up with that
 * window, while show() puts a single screen in it directly. The clock moves through advance(),
 * which runs the loop and then lays the window out. The helpers that change what is shown end with
 * it, so a test can look at the views as soon as they return.
 */
#include "tests/support/ScreenTest.h"

#include "platform/sdk/MapServices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/model/ZRLoginDefault.h"
#include "src/model/ZRLoginEntity.h"
#include "src/ride/BannerImageLoader.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/HomeScreen.h"
#include "tests/support/UserActions.h"

namespace test {

void ScreenTest::SetUp() {
    ui::Screen::reset();
    ui::TextMeasurer::setCurrent(std::make_shared<ui::SimpleTextMeasurer>());
    ui::Application::sharedApplication().reset();
    ui::ScriptedWebEngine::clearPages();
    ZRMapView::setShared(nullptr);
    BannerImageLoader::clearCache();

    sound = std::make_shared<FakeSystemSound>();
    push = std::make_shared<FakePushClient>();
    wechat = std::make_shared<FakeWeChatApi>();
    alipay = std::make_shared<FakeAlipaySdk>();
    unionPay = std::make_shared<FakeUnionPaySdk>();
    position = std::make_shared<FakePositionClient>();
    searches = std::make_shared<FakeMapSearchClient::Registry>();
    useShared(&sdk::SystemSound::setShared, sound);
    useShared(&sdk::PushClient::setShared, push);
    useShared(&sdk::WeChatApi::setShared, wechat);
    useShared(&sdk::AlipaySdk::setShared, alipay);
    useShared(&sdk::UnionPaySdk::setShared, unionPay);
    // Whoever asks for a position client gets the one fake in `position`, so a test can steer it
    // without knowing which screen asked.
    useShared(&sdk::PositionClient::setFactory,
              sdk::PositionClient::Factory([client = position] { return client; }));
    // Here each request makes a new fake and adds it to the registry, from which search() takes
    // the latest. The lambda shares ownership of the registry with the fixture.
    useShared(&sdk::MapSearchClient::setFactory,
              sdk::MapSearchClient::Factory([registry = searches] {
                  auto client = std::make_shared<FakeMapSearchClient>();
                  registry->clients.push_back(client);
                  return client;
              }));

    // As the app's start-up does.
    useShared(&HomeScreen::setMaker,
              HomeScreen::Maker([] { return HomePageViewController::create(); }));

    delegate = std::make_shared<AppDelegate>();
    // Set directly and not through useShared(), so TearDown() has to empty this slot itself.
    AppDelegate::setShared(delegate);
    window = ui::Window::create(ui::Screen::bounds());
    window->makeKeyAndVisible();
}

// The order matters: the screens leave the window and their timers run out while the fakes are
// still installed. Only then are the overrides undone, the last installed first.
void ScreenTest::TearDown() {
    if (window) window->setRootViewController(nullptr);
    // Alerts are kept while shown: one left open must not reach the next test.
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    loop->advance(120);  // lets timers that hold screens run out
    window.reset();
    ui::Application::sharedApplication().reset();
    AppDelegate::setShared(nullptr);
    delegate.reset();
    ZRMapView::setShared(nullptr);
    while (!overrides_.empty()) overrides_.pop_back();
    ui::ScriptedWebEngine::clearPages();
    ui::WebView::setScriptDialogs({});  // a launch installs the app's page dialogs
    loop->runPending();
}

// The override recorded by SetUp() stays in the list, so TearDown() still empties the factory slot
// after this.
void ScreenTest::useTheBackendsMapSearch() {
    FakeMapSearchClient::uninstall();
    ZRMapView::setShared(nullptr);
    sdk::MapServices::sharedServices().setApiKey("sandbox-map-key");
}

void ScreenTest::launch(const base::Json& options) {
    delegate->setWindow(window);
    ui::Application::sharedApplication().launch(delegate, options);
    settle();
}

void ScreenTest::show(const std::shared_ptr<ui::ViewController>& vc) {
    window->setRootViewController(vc);
    settle();
}

void ScreenTest::advance(double seconds) {
    loop->advance(seconds);
    window->layoutIfNeeded();
}

// The result is settled before the extra second, which passes on failure too.
bool ScreenTest::waitUntil(const std::function<bool()>& done) {
    const bool ok = waitFor(done);
    advance(1);
    return ok;
}

// If a root navigation showing a detail screen presents a second navigation with a login screen,
// this gives the login screen, and the detail screen again once that flow is dismissed. A
// presented screen that isn't a navigation controller is returned as it is; a window without a
// root gives null.
std::shared_ptr<ui::ViewController> ScreenTest::topScreen() const {
    auto root = window->rootViewController();
    if (!root) return nullptr;
    auto top = root->topPresented();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top))
        return nav->topViewController();
    return top;
}

bool ScreenTest::isShowing(const std::string& text) const {
    return findByText(window, text) != nullptr;
}

std::shared_ptr<ui::AlertView> ScreenTest::alertTitled(const std::string& title) {
    for (const auto& alert : ui::AlertView::visibleAlerts())
        if (alert->title() == title) return alert;
    return nullptr;
}

// False means either that no alert has exactly this title or that the touch didn't reach the
// button.
bool ScreenTest::tapAlert(const std::string& title, int index) {
    auto alert = alertTitled(title);
    if (!alert) return false;
    const bool tapped = tap(alert->buttonAtIndex(index));
    settle();
    return tapped;
}

// The delegate is read back from its slot so that a later launch() uses the one in place after the
// restart, not the pointer kept from before.
void ScreenTest::restart() {
    restartApp();
    delegate = AppDelegate::shared();
}

// Writes straight to the stores, with no request to the back-end. The record is saved before the
// login state is turned on.
void ScreenTest::signIn(const std::string& name, bool withUserId) {
    auto user = std::make_shared<ZRLoginEntity>();
    if (withUserId) user->userId = NumberValue(25);
    user->userPhone = "13800138000";
    user->userName = name;
    user->token = "login-token-of-test";
    ZRLoginDefault::saveUser(user);
    ZRLoginDefault::changeLoingState(true);
}

}  // namespace test
