#pragma once

#include <string>

#include "src/account/ServerWebPageViewController.h"

// A page whose address the opener gives (help, contact, a home-screen banner). It keeps the
// opener's title, if any, until the page has loaded, then shows the page's own title.
class AboutUsWebViewController : public ServerWebPageViewController {
  public:
    void setRequestURLString(const std::string& address) { requestURLString_ = address; }
    const std::string& requestURLString() const { return requestURLString_; }

    void webViewDidFinishLoad(ui::WebView& webView) override;

  protected:
    std::string pageAddress() const override { return requestURLString_; }

  private:
    std::string requestURLString_;
};
