#include "platform/ui/Label.h"

#include "platform/ui/TextMeasurer.h"

namespace ui {

Label::Label(Rect frame) : View(frame) {
    userInteractionEnabled_ = false;
    setBackgroundColor(std::nullopt);
}

void Label::setText(const std::string& text) {
    text_ = text;
    runs_.clear();
    setNeedsDisplay();
}

void Label::setAttributedText(const std::string& text, std::vector<Run> runs) {
    text_ = text;
    runs_ = std::move(runs);
    setNeedsDisplay();
}

void Label::setFont(const Font& f) {
    font_ = f;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    lines_ = n;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    const double maxWidth =
        (lines_ == 1 || size.width <= 0) ? TextMeasurer::kUnbounded : size.width;
    return TextMeasurer::current().measure(text_, font_, maxWidth, lines_);
}

Size Label::intrinsicContentSize() const {
    return TextMeasurer::current().measure(text_, font_, TextMeasurer::kUnbounded, lines_);
}

}  // namespace ui
