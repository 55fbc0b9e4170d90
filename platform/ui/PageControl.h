#pragma once

#include <memory>

#include "platform/ui/Control.h"

namespace ui {

// A row of page dots. A tap right of the dots' centre moves to the next page, left of it to the
// previous one, and sends ValueChanged.
class PageControl : public Control {
  public:
    explicit PageControl(Rect frame = {});
    static std::shared_ptr<PageControl> create(Rect frame = {}) {
        return std::make_shared<PageControl>(frame);
    }
    const char* kind() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages there are.
    void setCurrentPage(int p);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool h) { hidesForSingle_ = h; }
    // Whether the dots are drawn (not with one page when hidesForSinglePage).
    bool showsDots() const { return !(hidesForSingle_ && pages_ <= 1) && pages_ > 0; }
    Color pageIndicatorTintColor() const { return dot_; }
    void setPageIndicatorTintColor(const Color& c) { dot_ = c; }
    Color currentPageIndicatorTintColor() const { return currentDot_; }
    void setCurrentPageIndicatorTintColor(const Color& c) { currentDot_ = c; }

    // The dots' rectangles, in this view's coordinates, for the painter.
    std::vector<Rect> dotRects() const;
    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

    void touchesEnded(const std::vector<Touch>& touches) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSingle_ = false;
    Color dot_ = Color::white().withAlpha(0.2);
    Color currentDot_ = Color::white();
};

}  // namespace ui
