/*
 * Builds a modal alert as a dimmed view holding a centred box, shows it over the main window and
 * takes it down again. create() makes the box, labels and buttons that layoutSubviews() positions,
 * so an alert has to come from there and not from the constructor alone. A tap reports the click
 * and then takes the same dismissal path as a call from code. A shared list owns each alert from
 * show() to dismissal, and visible_ turns a repeated show or a late dismissal into a no-op.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
// These are strong references: they keep an alert alive when the caller drops its own pointer
// right after show().
std::vector<std::shared_ptr<AlertView>>& shown() {
    static std::vector<std::shared_ptr<AlertView>> list;
    return list;
}
constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
// The least room kept between the box and the window's edges.
constexpr double kMargin = 20;
}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : View(Rect{}),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
    // Empty titles get no button, so indices count only the titles kept. With no cancel title and
    // others "A", "", "B", A is 0 and B is 1.
    if (!cancelButtonTitle.empty()) {
        hasCancel_ = true;
        buttonTitles_.push_back(std::move(cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles)
        if (!t.empty()) buttonTitles_.push_back(std::move(t));
    setBackgroundColor(Color::black().withAlpha(0.4));
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    auto alert =
        std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                    std::move(cancelButtonTitle), std::move(otherButtonTitles));
    alert->box_ = View::create();
    alert->box_->setBackgroundColor(Color::white());
    alert->box_->layer().cornerRadius = 12;
    alert->box_->setClipsToBounds(true);
    alert->addSubview(alert->box_);
    alert->titleLabel_ = Label::create();
    alert->titleLabel_->setFont(Font::boldSystem(17));
    alert->titleLabel_->setTextAlignment(TextAlignment::Center);
    alert->titleLabel_->setNumberOfLines(0);
    alert->titleLabel_->setText(alert->title_);
    alert->messageLabel_ = Label::create();
    alert->messageLabel_->setFont(Font::system(13));
    alert->messageLabel_->setTextAlignment(TextAlignment::Center);
    alert->messageLabel_->setNumberOfLines(0);
    alert->messageLabel_->setText(alert->message_);
    alert->textArea_ = ScrollView::create();
    alert->textArea_->setShowsHorizontalScrollIndicator(false);
    alert->textArea_->setBounces(false);
    alert->textArea_->addSubview(alert->titleLabel_);
    alert->textArea_->addSubview(alert->messageLabel_);
    alert->box_->addSubview(alert->textArea_);
    // The alert owns its buttons and they own their handlers, so a strong capture here would be a
    // cycle that never frees the alert.
    std::weak_ptr<View> weak = alert;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        auto b = Button::create(Button::Type::System);
        b->setTitle(alert->buttonTitles_[static_cast<std::size_t>(i)]);
        // Without a cancel button the index is -1, which matches no i, so no title is set in bold.
        if (i == alert->cancelButtonIndex()) b->titleLabel()->setFont(Font::boldSystem(17));
        b->addTarget(Control::Event::TouchUpInside, [weak, i](Control&) {
            if (auto a = std::static_pointer_cast<AlertView>(weak.lock())) a->buttonTapped(i);
        });
        alert->buttons_.push_back(b);
        alert->box_->addSubview(b);
    }
    return alert;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

// An alert with only a cancel button has first = 1 and one button, so the answer is -1.
int AlertView::firstOtherButtonIndex() const {
    const int first = hasCancel_ ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
    if (visible_) return;
    auto window = Application::sharedApplication().mainWindow();
    visible_ = true;
    // Listed even when there is no window: the alert then counts as visible and still needs a
    // dismissal to leave the list.
    shown().push_back(std::static_pointer_cast<AlertView>(shared_from_this()));
    if (window) {
        // The view was constructed with an empty rectangle; it takes the window's size here, and
        // the box is centred within that.
        setFrame(window->bounds());
        window->endEditing(true);
        window->addOverlay(shared_from_this());
    }
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_) return;
    // Erasing the list entry may drop the last other reference, yet *this is still passed to the
    // did-dismiss call. This pointer keeps the object alive until the return.
    auto keep = weak_from_this().lock();
    // Locked once, so both calls reach the same delegate even if it is replaced or released in
    // between.
    auto d = delegate_.lock();
    if (d) d->alertViewWillDismissWithButtonIndex(*this, index);
    visible_ = false;
    removeFromSuperview();
    std::erase_if(shown(), [this](const auto& a) { return a.get() == this; });
    // By now the alert is off the window and out of the list with visible_ false, so the delegate
    // may show it again from this call.
    if (d) d->alertViewDidDismissWithButtonIndex(*this, index);
}

// The delegate hears the click first, then the handler, then the dismissal follows. If either of
// them dismisses the alert itself, visible_ is already false and the last call does nothing, so
// the will and did calls aren't sent twice.
void AlertView::buttonTapped(int index) {
    if (!visible_) return;
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
    if (onClick_) onClick_(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    // Returns a copy, so a caller can dismiss alerts while looping over the result.
    return shown();
}

void AlertView::layoutSubviews() {
    View::layoutSubviews();
    // Leaves 16 on each side of the text: 270 - 32 = 238.
    const double inner = kBoxWidth - 32;
    const Size t = titleLabel_->sizeThatFits({inner, 0});
    const Size m = messageLabel_->sizeThatFits({inner, 0});
    double y = 20;
    titleLabel_->setFrame({16, y, inner, t.height});
    y += t.height + (message_.empty() ? 0 : 4);
    messageLabel_->setFrame({16, y, inner, m.height});
    y += m.height + 20;
    // The buttons always show; the text takes what room the window leaves them, and scrolls.
    const int n = numberOfButtons();
    // Two buttons share one row; any other number takes a row each.
    const double buttonsHeight = (n == 2 ? 1 : n) * kButtonHeight;
    const Rect b = bounds();
    // In a window 568 high with two buttons the text gets at most 568 - 40 - 44 = 484. The lower
    // bound keeps one row's height for it in a very low window.
    const double room = std::max(kButtonHeight, b.height() - 2 * kMargin - buttonsHeight);
    textArea_->setContentSize({kBoxWidth, y});
    textArea_->setFrame({0, 0, kBoxWidth, std::min(y, room)});
    // A new layout can shorten the scroll range, so an old offset is pulled back to the new end.
    textArea_->setContentOffset(
        {0, std::min(textArea_->contentOffset().y, textArea_->maxContentOffset().y)});
    // From here y is the box's height so far, counted from the visible text area and not from the
    // full text.
    y = textArea_->frame().height();
    // Two buttons side by side, more stacked.
    if (n == 2) {
        buttons_[0]->setFrame({0, y, kBoxWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        // The cancel button goes last when stacked, as the platform shows it.
        for (int i = 0; i < n; ++i) {
            // With a cancel button and n = 3, button 0 goes to slot 2, 1 to slot 0 and 2 to slot
            // 1. Without one, the slot is the index.
            const int slot = hasCancel_ ? (i == 0 ? n - 1 : i - 1) : i;
            buttons_[static_cast<std::size_t>(i)]->setFrame(
                {0, y + slot * kButtonHeight, kBoxWidth, kButtonHeight});
        }
        y += n * kButtonHeight;
    }
    box_->setFrame({(b.width() - kBoxWidth) / 2, (b.height() - y) / 2, kBoxWidth, y});
}

}  // namespace ui
