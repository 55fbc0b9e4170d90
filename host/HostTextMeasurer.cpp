#include "host/HostTextMeasurer.h"

#include <QString>
#include <cmath>

#include "host/TextLayout.h"

namespace host {

ui::Size HostTextMeasurer::measure(std::string_view text, const ui::Font& font, double maxWidth,
                                   int maxLines) const {
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const TextLayout layout(qtext, font.size, font.isBold(),
                            maxWidth >= kUnbounded ? TextLayout::kUnbounded : maxWidth, maxLines);
    // Rounded up, so that text placed in a frame of its measured width is not cut by a fraction.
    return {std::ceil(layout.width() - 1e-6), layout.height()};
}

}  // namespace host
