#pragma once

#include <limits>
#include <memory>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

// Measures text for layout. Injected: the host installs one backed by real font metrics; tests
// and the headless app use the deterministic SimpleTextMeasurer, so sizes are the same on every
// machine.
class TextMeasurer {
  public:
    static constexpr double kUnbounded = std::numeric_limits<double>::max();

    virtual ~TextMeasurer() = default;
    // The size of `text` in `font`, wrapped at word boundaries to `maxWidth` (kUnbounded: one
    // line per hard line break). `maxLines` 0 means any number of lines.
    virtual Size measure(std::string_view text, const Font& font, double maxWidth = kUnbounded,
                         int maxLines = 0) const = 0;

    // The measurer in use (a SimpleTextMeasurer until one is installed).
    static const TextMeasurer& current();
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
};

}  // namespace ui
