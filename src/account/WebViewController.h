#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/WebView.h"
#include "src/screens/BaseChildViewController.h"

// A server web page in a pushed screen (the launch advertisement's link, the fare rules). The
// page's own title becomes the screen's title once it has loaded; the back button goes back in
// the page's history first. Opened as the root of the flow presented over the launch screen
// (`shouldPopToRoot`), its last back step brings up the home screen instead of popping.
class WebViewController : public BaseChildViewController, public ui::WebViewDelegate {
  public:
    void viewDidLoad() override;
    void backButtonClickedAction() override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

    // Only http and https addresses are opened; an address the server sent with any other
    // scheme is ignored.
    static bool isWebAddress(const std::string& address);

    std::optional<std::string> URLString;
    bool shouldPopToRoot = false;
    std::shared_ptr<ui::WebView> webContentView;
};
