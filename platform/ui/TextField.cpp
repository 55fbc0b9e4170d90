/*
 * Holds the text of a single field and passes user edits through the delegate before applying
 * them. Typing and deleting meet in offerChange(), while clearText() asks its own question and
 * setText() asks none. After a change, text_ is updated first, then accessory visibility, then
 * textDidSet() gets the old text, and user edits finish with EditingChanged. Focus changes drive
 * editing_, which together with the view modes decides which side views show. textRect() and
 * layoutSubviews() both work from that visibility.
 */
#include "platform/ui/TextField.h"

#include <string_view>

#include "platform/ui/Utf16.h"

namespace ui {

TextField::TextField(Rect frame) : Control(frame) {}

// For changes made by the program: the delegate is not asked and no EditingChanged is sent.
void TextField::setText(const std::string& text) {
    const std::string old = text_;
    text_ = text;
    updateAccessoryVisibility();
    setNeedsDisplay();
    textDidSet(old);
}

// Keeps only the characters that the given pad offers; other keyboard types pass the text through.
// "1,5.2" on a decimal pad becomes "15.2", and the dot is not limited to one. The check runs byte
// by byte, which drops UTF-8 characters outside ASCII whole, as none of their bytes equals an
// allowed one.
std::string TextField::keysOf(KeyboardType type, const std::string& typed) {
    std::string_view extra;
    switch (type) {
        case KeyboardType::NumberPad:
            break;
        case KeyboardType::PhonePad:
            extra = "*#+";
            break;
        case KeyboardType::DecimalPad:
            extra = ".";
            break;
        default:
            return typed;
    }
    std::string kept;
    for (const char c : typed)
        if ((c >= '0' && c <= '9') || extra.find(c) != std::string_view::npos) kept.push_back(c);
    return kept;
}

void TextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    setNeedsDisplay();
}

void TextField::setFont(const Font& f) {
    font_ = f;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_;
    std::string dots;
    // One dot for each UTF-16 unit, so a character above U+FFFF shows as two.
    for (std::size_t i = 0; i < utf16::length(text_); ++i) dots += "\u2022";
    return dots;
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    updateAccessoryVisibility();
}

void TextField::setLeftViewMode(ViewMode m) {
    leftMode_ = m;
    updateAccessoryVisibility();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    updateAccessoryVisibility();
}

void TextField::setRightViewMode(ViewMode m) {
    rightMode_ = m;
    updateAccessoryVisibility();
}

void TextField::setClearButtonMode(ViewMode m) {
    clearMode_ = m;
    // The button is created only once a mode can show it.
    if (m != ViewMode::Never) clearButton();
    updateAccessoryVisibility();
}

std::shared_ptr<Button> TextField::clearButton() {
    if (!clearButton_) {
        clearButton_ = Button::create(Button::Type::Custom, {0, 0, 19, 19});
        clearButton_->setTitle("\u2715");
        clearButton_->setTitleColor(Color::gray(0.6));
        // The field owns the button and the button owns this handler, so a strong pointer here
        // would form a cycle and keep the field alive for good.
        std::weak_ptr<View> weak = weak_from_this();
        clearButton_->addTarget(Event::TouchUpInside, [weak](Control&) {
            if (auto f = std::static_pointer_cast<TextField>(weak.lock())) f->clearText();
        });
        addSubview(clearButton_);
        updateAccessoryVisibility();
    }
    return clearButton_;
}

bool TextField::showsView(ViewMode mode) const {
    switch (mode) {
        case ViewMode::Never:
            return false;
        case ViewMode::Always:
            return true;
        case ViewMode::WhileEditing:
            return editing_;
        case ViewMode::UnlessEditing:
            return !editing_;
    }
    return false;
}

// Has to run after each change of text_, editing_, a mode or a side view, because textRect() and
// layoutSubviews() read the hidden flags set here. The clear button also needs some text to clear.
void TextField::updateAccessoryVisibility() {
    if (leftView_) leftView_->setHidden(!showsView(leftMode_));
    if (rightView_) rightView_->setHidden(!showsView(rightMode_));
    if (clearButton_) clearButton_->setHidden(text_.empty() || !showsView(clearMode_));
    setNeedsLayout();
}

// The area left for text between the visible side views. In a field 200 wide with a left view of
// 30 and the clear button of 19, it starts at 30 and is 145 wide, ending at 175 where
// layoutSubviews() puts the button. The 6 is the gap to the button's right and must match the one
// used there.
Rect TextField::textRect() const {
    Rect r = bounds();
    if (leftView_ && !leftView_->isHidden()) {
        const double w = leftView_->frame().width();
        r = {r.x() + w, r.y(), r.width() - w, r.height()};
    }
    double right = 0;
    if (rightView_ && !rightView_->isHidden()) right += rightView_->frame().width();
    if (clearButton_ && !clearButton_->isHidden()) right += clearButton_->frame().width() + 6;
    return {r.x(), r.y(), r.width() - right, r.height()};
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    const Rect b = bounds();
    if (leftView_) {
        const Size s = leftView_->frame().size;
        leftView_->setFrame({0, (b.height() - s.height) / 2, s.width, s.height});
    }
    double right = b.width();
    // A hidden right view takes no room, so the clear button moves out to the edge.
    if (rightView_ && !rightView_->isHidden()) {
        const Size s = rightView_->frame().size;
        right -= s.width;
        rightView_->setFrame({right, (b.height() - s.height) / 2, s.width, s.height});
    }
    if (clearButton_) {
        const Size s = clearButton_->frame().size;
        clearButton_->setFrame(
            {right - s.width - 6, (b.height() - s.height) / 2, s.width, s.height});
    }
}

// Nothing changes until the field is in a window, the delegate agrees and the base class accepts;
// a refusal at any point leaves editing_ as it was. The delegate hears of the start before the
// targets do.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!window() || !canBecomeFirstResponder()) return false;
    // Keeps the field alive through the callbacks, which may drop its last other reference.
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    if (d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    editing_ = true;
    updateAccessoryVisibility();
    setNeedsDisplay();  // the caret shows
    if (d) d->textFieldDidBeginEditing(*this);
    sendActions(Event::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    // Without an editing session there is nothing to ask or report, so the base class answers
    // alone.
    if (!editing_) return Control::resignFirstResponder();
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    if (d && !d->textFieldShouldEndEditing(*this)) return false;
    Control::resignFirstResponder();
    editing_ = false;
    updateAccessoryVisibility();
    setNeedsDisplay();  // the caret goes
    if (d) d->textFieldDidEndEditing(*this);
    sendActions(Event::EditingDidEnd);
    return true;
}

// Location and length count UTF-16 units, not bytes of the UTF-8 text. Returns false when the
// delegate refuses, with the text untouched and no event sent.
bool TextField::offerChange(std::size_t location, std::size_t length,
                            const std::string& replacement) {
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock();
        d && !d->textFieldShouldChangeCharacters(*this, location, length, replacement))
        return false;
    const std::string old = text_;
    text_ = utf16::replace(text_, location, length, replacement);
    updateAccessoryVisibility();
    setNeedsDisplay();
    textDidSet(old);
    sendActions(Event::EditingChanged);
    return true;
}

// Appends at the end of the text. Empty input returns false without asking the delegate.
bool TextField::insertText(const std::string& text) {
    if (text.empty()) return false;
    return offerChange(utf16::length(text_), 0, text);
}

bool TextField::deleteBackward() {
    if (text_.empty()) return false;
    const auto cps = utf16::decode(text_);
    // Removes one whole code point: those from U+10000 up take two UTF-16 units, and removing one
    // would split the pair. For "a" followed by an emoji the length is 3, so the change offered is
    // location 1, length 2. The empty check above also protects cps.back().
    const std::size_t last = cps.back() >= 0x10000 ? 2 : 1;
    return offerChange(utf16::length(text_) - last, last, "");
}

// Asks textFieldShouldClear and not the character-change question. Clearing an already empty field
// still notifies and sends EditingChanged.
bool TextField::clearText() {
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
    const std::string old = text_;
    text_.clear();
    updateAccessoryVisibility();
    setNeedsDisplay();
    textDidSet(old);
    sendActions(Event::EditingChanged);
    return true;
}

// Without a delegate, return is allowed. This only sends the event; the field stays first
// responder unless a handler resigns it.
bool TextField::pressReturn() {
    auto keep = weak_from_this().lock();
    auto d = delegate_.lock();
    const bool allowed = !d || d->textFieldShouldReturn(*this);
    if (allowed) sendActions(Event::EditingDidEndOnExit);
    return allowed;
}

void TextField::touchesEnded(const std::vector<Touch>& touches) {
    Control::touchesEnded(touches);
    // A finger lifted outside the field does not start editing.
    if (!touches.empty() && bounds().contains(touches.front().locationIn(*this)))
        becomeFirstResponder();
}

}  // namespace ui
