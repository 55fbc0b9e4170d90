#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

// The base of every screen: reports each page view (begin when about to appear, end when about
// to disappear) under the screen's page name, fills the navigation bar by sign-in state
// (isLogin), shows and hides the loading overlay, and carries the hint helpers every screen uses.
class BaseViewController : public ui::ViewController {
  public:
    static constexpr int kUserButtonTag = 10;
    static constexpr int kLoginButtonTag = 20;
    static constexpr int kGiftButtonTag = 30;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Rebuilds the bar buttons by the stored sign-in flag (ZRLoginDefault) and returns it.
    bool isLogin();
    void showLoginButton();
    void showLeftButton();
    void showRightButton();
    // The bar buttons' actions; screens override them.
    virtual void rightItemClick();
    virtual void leftItemClick(ui::Button& sender) {}
    virtual void riItemClick() {}

    void showLoadViewOnView(const std::shared_ptr<ui::View>& view);
    void hideLoadViewOnView(const std::shared_ptr<ui::View>& view);

    const std::string& logPageViewName() const { return logPageViewName_; }
    void setLogPageViewName(const std::string& name) { logPageViewName_ = name; }

    // Hints (see Hint): a busy indicator kept per screen, the bottom toast and the box.
    void showHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint);
    void hideHud();
    void showHint(const std::string& hint);
    void showHint(const std::string& hint, float yOffset);
    void showAlertHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint);
    // The alert that asks a passenger signed in on another device to sign in again ("重新登录"),
    // raised once: while `alert` holds one, another failure raises nothing. Its button comes
    // back to alertViewClickedButtonAtIndex with `tag`.
    void showReSignInAlert(const std::string& text, std::shared_ptr<ui::AlertView>& alert,
                           int tag = 0);
    std::shared_ptr<ui::ProgressHUD> HUD() const { return HUD_; }
    void setHUD(std::shared_ptr<ui::ProgressHUD> hud) { HUD_ = std::move(hud); }

    // How the sign-in screen is made (the sign-in screen installs its factory).
    static void setLoginScreenFactory(std::function<std::shared_ptr<ui::ViewController>()> factory);

  private:
    std::shared_ptr<ui::Button> makeBarButton(double width, int tag);
    std::string logPageViewName_;
    std::shared_ptr<ui::ProgressHUD> HUD_;
};
