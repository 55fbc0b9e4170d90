#pragma once

#include "platform/ui/TextMeasurer.h"

namespace ui {

// A deterministic metric: an ASCII character is half the font size wide, any other character
// (Chinese) the full font size; a line is 1.2 x the font size high. Lines wrap at spaces, or
// between characters when a word is wider than the line.
class SimpleTextMeasurer final : public TextMeasurer {
  public:
    Size measure(std::string_view text, const Font& font, double maxWidth = kUnbounded,
                 int maxLines = 0) const override;

    static double charWidth(char32_t cp, const Font& font) {
        return cp < 0x80 ? font.size * 0.5 : font.size;
    }
};

}  // namespace ui
