/*
 * Runs a web page screen from the address a subclass returns: viewDidLoad sets the title and
 * builds the views, and building them ends with the page's load. The progress bar is created with
 * the views but hangs on the navigation bar, which belongs to the navigation controller, so the
 * appear and disappear methods attach and detach it. Subclasses open further screens through
 * pushForPage, which relies on pageCovered to rule out a missing navigation controller.
 */
#include "src/account/ServerWebPageViewController.h"
#include "platform/base/Bind.h"

#include "platform/base/Settings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "src/account/WebViewController.h"
#include "src/common/StringMD5.h"
#include "src/common/Theme.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/HTTPRequestManager.h"
#include "src/screens/BaseNavViewController.h"

std::string ServerWebPageViewController::apiPageAddress(const std::string& path) {
    return HTTPRequestManager::urlForPath(path);
}

std::string ServerWebPageViewController::sitePageAddress(const std::string& path) {
    return base::Settings::shared().serverBase() + "/xxx/" + path;
}

bool ServerWebPageViewController::isServerPage(const std::string& address) {
    // The closing slash keeps a longer host name that merely begins with the server's name from
    // matching. With no server base set, this is just "/" and the size test below gives false.
    const std::string base = base::Settings::shared().serverBase() + "/";
    return base.size() > 1 && address.compare(0, base.size(), base) == 0;
}

std::string ServerWebPageViewController::checkString(const std::string& settingKey) {
    const auto user = ZRLoginDefault::currentUser();
    // Without a user or an id, the text "(null)" is hashed in the id's place.
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    return md5String(base::Settings::shared().text(settingKey) + uid);
}

void ServerWebPageViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    if (const auto title = fixedTitle(); !title.empty()) setTitle(title);
    view()->setBackgroundColor(Theme::backgroundGrey());
    initViews();
}

void ServerWebPageViewController::initViews() {
    const auto size = view()->frame().size;
    webView = ui::WebView::create({0, 0, size.width, size.height - 64});
    webView->setDelegate(base::sharedFrom(this));
    view()->addSubview(webView);
    // Must exist before loadGoogle starts a page, because webViewDidProgress uses it without a
    // null check.
    _progressView = ui::ProgressView::create();
    _progressView->setProgressTintColor(Theme::green());
    loadGoogle();
}

void ServerWebPageViewController::loadGoogle() {
    const std::string address = pageAddress();
    // Any other address leaves the web view empty, with no message.
    if (WebViewController::isWebAddress(address)) webView->loadRequest(address);
}

void ServerWebPageViewController::viewWillAppear(bool animated) {
    BaseChildViewController::viewWillAppear(animated);
    auto nav = navigationController();
    if (!nav || !_progressView) return;
    auto bar = nav->navigationBar();
    const ui::Rect bounds = bar->bounds();
    // On a bar 44 points high the strip starts at 42 and ends on the bar's lower edge.
    _progressView->setFrame({0, bounds.height() - 2, bounds.width(), 2});
    bar->addSubview(_progressView);
}

void ServerWebPageViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    if (_progressView) _progressView->removeFromSuperview();
}

void ServerWebPageViewController::webViewDidProgress(ui::WebView&, double fraction) {
    _progressView->setProgress(fraction, true);
}

bool ServerWebPageViewController::pageCovered() const {
    const auto nav = navigationController();
    // No navigation controller counts as covered, so pushForPage may use the controller once this
    // gives false.
    return !nav || nav->topViewController().get() != this;
}

bool ServerWebPageViewController::pushForPage(const std::shared_ptr<ui::ViewController>& screen) {
    if (pageCovered()) return false;
    navigationController()->pushViewController(screen, true);
    return true;
}

void ServerWebPageViewController::backButtonClickedAction() {
    if (webView && webView->canGoBack()) {
        webView->goBack();
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}
