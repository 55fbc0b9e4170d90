#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// An item of a navigation bar slot: a custom view, a fixed space (a negative width pulls the
// next item towards the screen edge) or a plain title that acts when tapped.
class BarButtonItem {
  public:
    enum class Kind { CustomView, FixedSpace, Title };

    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title,
                                                    std::function<void()> action);

    Kind itemKind() const { return kind_; }
    // The view shown in the bar (the custom view, or the button made for a title item).
    std::shared_ptr<View> customView() const { return view_; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    const std::string& title() const { return title_; }

  private:
    Kind kind_ = Kind::CustomView;
    std::shared_ptr<View> view_;
    double width_ = 0;
    std::string title_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace ui
