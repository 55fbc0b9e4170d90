/*
 * Loads URLString once, as the view loads, so it must be set before then; with no address, or one
 * that isWebAddress refuses, the web view stays without a request. Afterwards the page's history
 * decides what the back button does.
 */
#include "src/account/WebViewController.h"

#include <cctype>

#include "platform/base/Bind.h"
#include "platform/ui/NavigationController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/HomeScreen.h"

bool WebViewController::isWebAddress(const std::string& address) {
    std::string scheme;
    for (char c : address) {
        if (c == ':') break;
        scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    return (scheme == "http" || scheme == "https") && address.size() > scheme.size() + 3 &&
           address.compare(scheme.size(), 3, "://") == 0;
}

void WebViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    initBackNavigationItem();
    const auto size = view()->frame().size;
    webContentView = ui::WebView::create({0, 0, size.width, size.height - 64});
    webContentView->setDelegate(base::sharedFrom(this));
    view()->addSubview(webContentView);
    if (URLString && isWebAddress(*URLString)) webContentView->loadRequest(*URLString);
}

void WebViewController::webViewDidFinishLoad(ui::WebView& webView) {
    setTitle(webView.pageTitle());  // the page's document.title
}

void WebViewController::backButtonClickedAction() {
    if (webContentView && webContentView->canGoBack()) {
        webContentView->goBack();
    } else if (shouldPopToRoot) {
        presentViewController(std::make_shared<BaseNavViewController>(HomeScreen::make()), true);
    } else if (auto nav = navigationController()) {
        nav->popViewController(true);
    }
}
