#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"

namespace ui {

class TextField;

// What a field asks and tells its owner while the user edits. Ranges are in UTF-16 units.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharacters(TextField&, std::size_t location,
                                                 std::size_t length,
                                                 const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldClear(TextField&) { return true; }
};

// A one-line editable text. Typing goes through insertText()/deleteBackward() (the keyboard,
// or UserActions::type in tests): each change is offered to the delegate first and then reported
// as EditingChanged. setText() changes the text directly and reports it to textDidSet() only.
// The input view replaces the system keyboard while the field is first responder.
class TextField : public Control {
  public:
    enum class KeyboardType { Default, NumberPad, PhonePad, DecimalPad, Email, URL, ASCII };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ReturnKey { Default, Done, Go, Next, Search, Send };

    explicit TextField(Rect frame = {});
    static std::shared_ptr<TextField> create(Rect frame = {}) {
        return std::make_shared<TextField>(frame);
    }
    const char* kind() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& c) { placeholderColor_ = c; }
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    KeyboardType keyboardType() const { return keyboard_; }
    void setKeyboardType(KeyboardType k) { keyboard_ = k; }
    // What of `typed` a keyboard of this type has keys for (a desktop keyboard must not type
    // letters into a phone number): a number pad types the digits 0 to 9 only, a phone pad also
    // "*#+", a decimal pad also "."; the other keyboards type everything.
    static std::string keysOf(KeyboardType type, const std::string& typed);
    ReturnKey returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKey k) { returnKey_ = k; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    BorderStyle borderStyle() const { return border_; }
    void setBorderStyle(BorderStyle b) { border_ = b; }
    // What the painter shows: the text (dots when secure), else the placeholder.
    std::string displayedText() const;

    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    ViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(ViewMode m);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    ViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(ViewMode m);
    ViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(ViewMode m);
    // The clear button (shown by the clear-button mode while there is text).
    std::shared_ptr<Button> clearButton();

    std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The user's keys. Each returns whether the text changed (or, for the return key, whether
    // the delegate allowed it).
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool clearText();
    bool pressReturn();

    void touchesEnded(const std::vector<Touch>& touches) override;
    void layoutSubviews() override;
    // The text's area inside the left and right views.
    Rect textRect() const;

  protected:
    // Called after every change of the text, with the text before it.
    virtual void textDidSet(const std::string& oldText) {}

  private:
    bool offerChange(std::size_t location, std::size_t length, const std::string& replacement);
    bool showsView(ViewMode mode) const;
    void updateAccessoryVisibility();

    std::string text_;
    std::string placeholder_;
    Color placeholderColor_ = Color::gray(0.7);
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    KeyboardType keyboard_ = KeyboardType::Default;
    ReturnKey returnKey_ = ReturnKey::Default;
    BorderStyle border_ = BorderStyle::None;
    bool secure_ = false;
    bool editing_ = false;
    std::shared_ptr<View> leftView_, rightView_, inputView_;
    ViewMode leftMode_ = ViewMode::Never, rightMode_ = ViewMode::Never,
             clearMode_ = ViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace ui
