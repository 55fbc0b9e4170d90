#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace ui {

class AlertView;

// What an alert tells its delegate. A tap on a button: clicked, then willDismiss, then
// didDismiss; a dismissal in code: only willDismiss and didDismiss.
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int buttonIndex) {}
};

// A modal alert over the whole window: title, message and buttons, the cancel button first
// (index 0) when there is one, then the others in order. Shown above every screen (a window
// overlay) until a button is tapped or it is dismissed in code. Its tag is the view's tag.
// The box fits the window whatever the text: a long title or message scrolls inside it, above
// the buttons, which stay in view.
class AlertView : public View {
  public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});
    const char* kind() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    // A handler called like the delegate's clicked call (for alerts that need no delegate class).
    void setClickHandler(std::function<void(AlertView&, int)> h) { onClick_ = std::move(h); }

    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
    int firstOtherButtonIndex() const;
    // The button views, by index (for the painter and for taps in tests).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    std::shared_ptr<View> box() const { return box_; }
    // The title and the message, scrolled when they are taller than the box allows.
    std::shared_ptr<ScrollView> textArea() const { return textArea_; }

    // Shows it on the application's main window (kept alive while shown).
    void show();
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts shown now, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    void layoutSubviews() override;

  private:
    void buttonTapped(int index);

    std::string title_, message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::function<void(AlertView&, int)> onClick_;
    std::vector<std::string> buttonTitles_;
    bool hasCancel_ = false;
    bool visible_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<ScrollView> textArea_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

}  // namespace ui
