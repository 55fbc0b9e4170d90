/*
 * Holds a label's text and styling and works out the room the text takes. The setters store their
 * value and ask for a redraw; they leave the frame alone. Both size queries can go through
 * measureFontRuns, which handles one-line text with font-changing runs; otherwise the whole text
 * is measured in the label's own font, so colour-only runs don't affect the size.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Utf16.h"

namespace ui {

namespace {

// A one-line text whose runs change the font ("已通知" with a larger number): each stretch is
// measured in its own font, the widths added and the tallest height kept. Null when no run
// changes the font or the text has more than one line.
std::optional<Size> measureFontRuns(const std::string& text, const Font& font,
                                    const std::vector<Label::Run>& runs) {
    const bool resized = std::any_of(runs.begin(), runs.end(), [](const Label::Run& r) {
        return r.font.has_value() && r.length > 0;
    });
    if (!resized || text.find('\n') != std::string::npos) return std::nullopt;
    const std::size_t units = utf16::length(text);
    // One font per UTF-16 unit: where runs overlap, the later one in the list wins.
    std::vector<Font> fonts(units, font);
    for (const auto& run : runs) {
        if (!run.font) continue;
        for (std::size_t i = run.location; i < std::min(units, run.location + run.length); ++i)
            fonts[i] = *run.font;
    }
    Size total{0, 0};
    std::size_t start = 0;
    // Runs one step past the last unit so that the final stretch is measured too. With 5 units and
    // a larger font on units 2 and 3, the stretches are 0-1, 2-3 and 4.
    for (std::size_t i = 1; i <= units; ++i) {
        if (i < units && fonts[i] == fonts[start]) continue;
        const Size part = TextMeasurer::current().measure(
            utf16::substring(text, start, i - start), fonts[start], TextMeasurer::kUnbounded, 1);
        total.width += part.width;
        total.height = std::max(total.height, part.height);
        start = i;
    }
    return total;
}

}  // namespace

Label::Label(Rect frame) : View(frame) {
    userInteractionEnabled_ = false;
    setBackgroundColor(std::nullopt);
}

void Label::setText(const std::string& text) {
    text_ = text;
    // Old runs hold offsets into the previous text, so they go with it.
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
    // A label that may wrap within a positive width skips the runs and is measured in its own
    // font.
    if (lines_ == 1 || size.width <= 0)
        if (auto measured = measureFontRuns(text_, font_, runs_)) return *measured;
    const double maxWidth =
        (lines_ == 1 || size.width <= 0) ? TextMeasurer::kUnbounded : size.width;
    return TextMeasurer::current().measure(text_, font_, maxWidth, lines_);
}

Size Label::intrinsicContentSize() const {
    // No width limit applies here, so runs are tried whatever the line count.
    if (auto measured = measureFontRuns(text_, font_, runs_)) return *measured;
    return TextMeasurer::current().measure(text_, font_, TextMeasurer::kUnbounded, lines_);
}

}  // namespace ui
