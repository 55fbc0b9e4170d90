#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/ViewPainter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace hosttest {

// What a passenger would see as broken on a painted screen, read from the view tree with the
// text measurer in use (the host's real fonts in the pictures tests): texts that do not fit
// their label as the painter draws them (cut with "…" or clipped) and images drawn stretched
// out of their proportions. Each finding is a short description for the failure message.
class ScreenDefects {
  public:
    static std::vector<std::string> cutTexts(const ui::View& root) {
        std::vector<std::string> found;
        visit(root, [&](const ui::View& view) {
            const auto* label = dynamic_cast<const ui::Label*>(&view);
            if (label && isCut(*label)) found.push_back("\"" + label->text() + "\"");
        });
        return found;
    }

    static std::vector<std::string> squashedImages(const ui::View& root) {
        std::vector<std::string> found;
        visit(root, [&](const ui::View& view) {
            const auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
            if (!imageView || imageView->contentMode() != ui::ContentMode::ScaleToFill) return;
            const auto image = imageView->displayedImage();
            const ui::Size frame = imageView->bounds().size;
            if (!image || image->capInsets() != ui::EdgeInsets{}) return;
            const ui::Size natural = image->size();
            // Images of a few points are colour fills and lines, made to be stretched.
            if (natural.width < 4 || natural.height < 4 || frame.width <= 0 || frame.height <= 0)
                return;
            const double ratio = (frame.width / frame.height) / (natural.width / natural.height);
            if (std::abs(std::log(ratio)) > std::log(1.15))
                found.push_back(std::to_string(int(natural.width)) + "x" +
                                std::to_string(int(natural.height)) + " image in a " +
                                std::to_string(int(frame.width)) + "x" +
                                std::to_string(int(frame.height)) + " frame");
        });
        return found;
    }

  private:
    // The views that would be painted under `root` (painted itself even when it is a window not
    // yet shown).
    template <class Visit>
    static void visit(const ui::View& root, const Visit& visitor) {
        visitor(root);
        for (const auto& sub : root.subviews())
            if (!sub->isHidden() && sub->alpha() > 0.01) visit(*sub, visitor);
    }

    // Cut as the painter draws it (after shrinking to fit), or taller than its box.
    static bool isCut(const ui::Label& label) {
        if (label.text().empty()) return false;
        const ui::Size box = label.bounds().size;
        if (box.width <= 0 || box.height <= 0) return false;
        if (host::ViewPainter::cutsText(label, box.width)) return true;
        if (label.numberOfLines() == 1) return false;
        constexpr double kSlack = 0.5;
        const ui::Size wrapped = ui::TextMeasurer::current().measure(
            label.text(), label.font(), box.width, label.numberOfLines());
        return wrapped.height > box.height + kSlack;
    }
};

}  // namespace hosttest
