/*
 * Supplies what the app's screens share: page-view logging, the navigation bar buttons for
 * signed-in and signed-out users, loading overlays, hints and the sign-in-again alert. isLogin()
 * reads the sign-in state and rebuilds the bar to match, and the login button leads to a screen
 * made by a factory that all instances share. That factory has to be set before the button can
 * open anything.
 */
#include "src/screens/BaseViewController.h"

#include "platform/base/Bind.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "src/common/Hint.h"
#include "src/common/ReSignInTexts.h"
#include "src/model/ZRLoginDefault.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/KWBBackLoadView.h"

namespace {
// A function-local static is built on first use, so the factory can be set at any point of
// start-up.
std::function<std::shared_ptr<ui::ViewController>()>& loginFactory() {
    static std::function<std::shared_ptr<ui::ViewController>()> f;
    return f;
}
}  // namespace

void BaseViewController::setLoginScreenFactory(
    std::function<std::shared_ptr<ui::ViewController>()> f) {
    loginFactory() = std::move(f);
}

void BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The begin and end calls both read logPageViewName_, so the name must be set before the
    // screen appears and stay the same until it disappears.
    sdk::Analytics::beginLogPageView(logPageViewName_);
}

void BaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    sdk::Analytics::endLogPageView(logPageViewName_);
}

// More than a query: each call also rebuilds the bar's buttons.
bool BaseViewController::isLogin() {
    const bool signedIn = ZRLoginDefault::onLogining();
    // Both sides are cleared first because the signed-out branch sets only the right one; the user
    // button would otherwise remain after signing out.
    navigationItem().setLeftBarButtonItems({});
    navigationItem().setRightBarButtonItems({});
    if (signedIn) {
        showLeftButton();
        showRightButton();
    } else {
        showLoginButton();
    }
    return signedIn;
}

// A bar button made anew on every call, at the status bar's height. Its actions hold this
// screen weakly: the bar must not keep the screen alive.
std::shared_ptr<ui::Button> BaseViewController::makeBarButton(double width, int tag) {
    const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
    auto b = ui::Button::create(ui::Button::Type::Custom, {0, statusBar, width, 44});
    b->setTag(tag);
    return b;
}

void BaseViewController::showLoginButton() {
    auto b = makeBarButton(60, kLoginButtonTag);
    b->addTarget(ui::Control::Event::TouchUpInside, this, &BaseViewController::rightItemClick);
    b->setTitle("一键登录");
    b->setTitleColor(ui::Color::white());
    b->titleLabel()->setFont(ui::Font::system(14));
    b->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    b->setContentHorizontalAlignment(ui::Button::HorizontalAlignment::Right);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(b));
}

void BaseViewController::showLeftButton() {
    auto b = makeBarButton(44, kUserButtonTag);
    b->addTarget(ui::Control::Event::TouchUpInside, this, &BaseViewController::leftItemClick);
    b->setImage(ui::Image::named("nav_button_user"));
    // The insets leave a 25 by 25 image (44 - 19 both ways) against the left edge; the gift button
    // mirrors them to the right edge.
    b->setImageEdgeInsets({9.5, 0, 9.5, 19});
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(b));
}

void BaseViewController::showRightButton() {
    auto b = makeBarButton(44, kGiftButtonTag);
    b->addTarget(ui::Control::Event::TouchUpInside, this, &BaseViewController::riItemClick);
    b->setImage(ui::Image::named("nav_button_gift"));
    b->setImageEdgeInsets({9.5, 19, 9.5, 0});
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(b));
}

void BaseViewController::rightItemClick() {
    // Without a factory, or when it returns null, the tap does nothing.
    if (!loginFactory()) return;
    auto login = loginFactory()();
    if (!login) return;
    // Wrapped in its own navigation controller, so the login screen has a bar although it is
    // presented and not pushed.
    presentViewController(BaseNavViewController::create(login), true);
}

void BaseViewController::showLoadViewOnView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    for (const auto& s : view->subviews())
        if (std::dynamic_pointer_cast<KWBBackLoadView>(s)) {
            // A view holds one overlay at most when added through here: a second request only
            // raises the first, and returning at once ends the loop over the list just reordered.
            view->bringSubviewToFront(*s);
            return;
        }
    const ui::Rect f = view->frame();
    // isViewLoaded() is asked first so that the comparison does not itself load the screen's view.
    const bool ownView = isViewLoaded() && this->view() == view;
    // On the screen's own view the overlay is 64 points shorter: a height of 667 gives 603. Other
    // views are covered in full.
    view->addSubview(
        KWBBackLoadView::create({0, 0, f.width(), ownView ? f.height() - 64 : f.height()}));
}

void BaseViewController::hideLoadViewOnView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Works on a copy, since dismissing an overlay may take it out of the view's subviews.
    for (const auto& s : std::vector<std::shared_ptr<ui::View>>(view->subviews()))
        if (auto overlay = std::dynamic_pointer_cast<KWBBackLoadView>(s)) overlay->dismiss();
}

void BaseViewController::showHudInView(const std::shared_ptr<ui::View>& view,
                                       const std::string& hint) {
    // Only the latest HUD is remembered, so hideHud() acts on that one.
    HUD_ = Hint::showHudInView(view, hint);
}

void BaseViewController::hideHud() {
    if (HUD_) HUD_->hide(true);
}

void BaseViewController::showHint(const std::string& hint) {
    Hint::showHint(hint);
}

void BaseViewController::showHint(const std::string& hint, float yOffset) {
    Hint::showHint(hint, yOffset);
}

void BaseViewController::showReSignInAlert(const std::string& text,
                                           std::shared_ptr<ui::AlertView>& alert, int tag) {
    // The caller owns the pointer, and a non-null one means the alert was already raised, so
    // repeated failures do not stack alerts. The caller must reset it before another can be shown.
    if (alert) return;
    // The screen that asks answers the alert's button as its delegate.
    auto delegate = std::dynamic_pointer_cast<ui::AlertViewDelegate>(base::sharedFrom(this));
    // The cast gives null for a screen that is not an AlertViewDelegate, and the alert then has no
    // one to answer to.
    alert = ui::AlertView::create(text, "", delegate, reSignIn::kButtonTitle);
    alert->setTag(tag);
    alert->show();
}

void BaseViewController::showAlertHudInView(const std::shared_ptr<ui::View>& view,
                                            const std::string& hint) {
    Hint::showAlertHudInView(view, hint);
}
