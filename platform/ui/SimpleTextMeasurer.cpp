#include "platform/ui/SimpleTextMeasurer.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Utf16.h"

namespace ui {

Size SimpleTextMeasurer::measure(std::string_view text, const Font& font, double maxWidth,
                                 int maxLines) const {
    if (text.empty()) return {0, 0};
    const auto cps = utf16::decode(text);
    std::vector<double> lines;  // widths
    double line = 0;
    double wordWidth = 0;  // width of the word being laid (since the last space)
    bool lineHasContent = false;
    auto breakLine = [&] {
        lines.push_back(line);
        line = 0;
        wordWidth = 0;
        lineHasContent = false;
    };
    for (char32_t cp : cps) {
        if (cp == '\n') {
            breakLine();
            continue;
        }
        const double w = charWidth(cp, font);
        if (line + w > maxWidth + 1e-9 && lineHasContent) {
            if (cp == ' ') {  // a space at the break is swallowed
                breakLine();
                continue;
            }
            // Move the current word to a new line when it fits there, else break inside it.
            if (wordWidth > 0 && wordWidth + w <= maxWidth && wordWidth < line) {
                lines.push_back(line - wordWidth);
                line = wordWidth;
            } else {
                lines.push_back(line);
                line = 0;
                wordWidth = 0;
            }
        }
        line += w;
        lineHasContent = true;
        // A non-ASCII character can break anywhere, as Chinese text does.
        wordWidth = (cp == ' ' || cp >= 0x80) ? 0 : wordWidth + w;
        if (cp == ' ') wordWidth = 0;
    }
    lines.push_back(line);
    if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) lines.resize(maxLines);
    const double width = *std::max_element(lines.begin(), lines.end());
    return {width, static_cast<double>(lines.size()) * font.lineHeight()};
}

namespace {
std::shared_ptr<TextMeasurer>& slot() {
    static std::shared_ptr<TextMeasurer> m = std::make_shared<SimpleTextMeasurer>();
    return m;
}
}  // namespace

const TextMeasurer& TextMeasurer::current() {
    return *slot();
}
void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer) {
    slot() = measurer ? std::move(measurer) : std::make_shared<SimpleTextMeasurer>();
}

}  // namespace ui
