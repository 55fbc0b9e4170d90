#pragma once

#include <memory>
#include <string>

#include "platform/ui/ProgressView.h"
#include "platform/ui/WebView.h"
#include "src/screens/BaseChildViewController.h"

// A page of the service's server in a pushed screen: the web view fills the screen, a 2-point
// progress bar runs along the bottom of the navigation bar while the screen is shown, and the
// back button goes back in the page's history before it leaves. The page is loaded once, when
// the screen is built. Each kind of page says which address it loads.
class ServerWebPageViewController : public BaseChildViewController, public ui::WebViewDelegate {
  public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backButtonClickedAction() override;

    void webViewDidProgress(ui::WebView& webView, double fraction) override;

    // Builds the page's address and loads it (only http and https addresses are loaded).
    void loadGoogle();

    // "<server base>/xxx/index.php/<path>" and "<server base>/xxx/<path>".
    static std::string apiPageAddress(const std::string& path);
    static std::string sitePageAddress(const std::string& path);
    // Whether `address` is a page of the service's own server (its base address and a path).
    static bool isServerPage(const std::string& address);
    // Whether the passenger asked for a navigation by a tap in the page's own frame (a link
    // tapped there, or the page's script run by that tap): the only way a page acts for the
    // passenger in the app. A script with no tap, or a frame inside the page, never does.
    static bool byPassengersTap(Navigation kind, Frame frame) {
        return kind == Navigation::LinkClicked && frame == Frame::Main;
    }
    // The lowercase MD5 of the shared text named by `settingKey` followed by the passenger's id.
    static std::string checkString(const std::string& settingKey);

    std::shared_ptr<ui::WebView> webView;
    std::shared_ptr<ui::ProgressView> _progressView;

  protected:
    // Pushes `screen` for the page, unless the page is covered: a page that repeats its link
    // (a timer) opens it once, and never over a screen that one opened. Gives whether it pushed.
    bool pushForPage(const std::shared_ptr<ui::ViewController>& screen);
    // Whether another screen is over the page's own, so the passenger does not see the page.
    bool pageCovered() const;

    // The title set at load, if the page has a fixed one.
    virtual std::string fixedTitle() const { return {}; }
    virtual std::string pageAddress() const = 0;

  private:
    void initViews();
};
