/*
 * Keeps the state of the one application object and passes launch, incoming URLs and notifications
 * on to its delegate. launch() installs the delegate; without one, incoming events are dropped and
 * URLs report false. Outgoing URLs are recorded before an optional handler decides the result. The
 * object lasts as long as the process, so reset() has to put its fields back by hand.
 */
#include "platform/ui/Application.h"

#include "platform/base/NetworkActivity.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::sharedApplication() {
    static Application app;
    return app;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return keyWindow_.lock();
}

std::shared_ptr<Window> Application::mainWindow() const {
    // The key window is the answer both when there is no delegate and when the delegate has no
    // window.
    if (delegate_)
        if (auto w = delegate_->window()) return w;
    return keyWindow();
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate,
                         const ApplicationDelegate::Options& options) {
    delegate_ = std::move(delegate);
    if (!delegate_) return false;
    const bool willOk = delegate_->willFinishLaunchingWithOptions(*this, options);
    // The did-finish call stands left of && so that it runs even when will-finish returned false.
    // The result needs both, but became-active follows either way.
    const bool ok = delegate_->didFinishLaunchingWithOptions(*this, options) && willOk;
    delegate_->applicationDidBecomeActive(*this);
    return ok;
}

bool Application::openURLOnApp(const std::string& url, const std::string& sourceApplication) {
    return delegate_ && delegate_->openURL(*this, url, sourceApplication);
}

void Application::receiveRemoteNotification(const nlohmann::ordered_json& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::receiveRemoteNotification(const nlohmann::ordered_json& userInfo,
                                            ApplicationDelegate::FetchCompletion completion) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo, std::move(completion));
}

void Application::registerForRemoteNotifications() {
    registeredForRemote_ = true;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) return false;
    // Recorded before the handler runs, so the list also holds URLs the handler turns down.
    openedURLs_.push_back(url);
    return openURLHandler_ ? openURLHandler_(url) : true;
}

bool Application::canOpenURL(const std::string& url) const {
    return url.find(':') != std::string::npos;  // needs at least a scheme
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    return {0, 0, Screen::width(), 20};
}

bool Application::isNetworkActivityIndicatorVisible() const {
    // The source is asked only when both switches are off.
    return networkActivity_ || base::NetworkActivity::isVisible() ||
           (networkSource_ && networkSource_());
}

// Clears this object's own state only: base::NetworkActivity is left as it is and can still keep
// the indicator visible.
void Application::reset() {
    delegate_.reset();
    keyWindow_.reset();
    openedURLs_.clear();
    openURLHandler_ = nullptr;
    networkSource_ = nullptr;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    networkActivity_ = false;
    registeredForRemote_ = false;
    badge_ = 0;
}

}  // namespace ui
