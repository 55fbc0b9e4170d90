#pragma once

#include "platform/ui/TextMeasurer.h"

namespace host {

// Real font metrics for the app's layout in the window, from the same text layout the painter
// draws with.
class HostTextMeasurer : public ui::TextMeasurer {
  public:
    ui::Size measure(std::string_view text, const ui::Font& font, double maxWidth = kUnbounded,
                     int maxLines = 0) const override;
};

}  // namespace host
