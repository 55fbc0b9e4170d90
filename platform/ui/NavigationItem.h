#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"

namespace ui {

// What a screen shows in the navigation bar while it is on top: a title or title view, and the
// items of the left and right slots (left items from the left edge inwards, right items from the
// right edge inwards). The bar is told of every change.
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> v);

    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items);
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items);
    // One item, or none (null) to clear the slot.
    void setLeftBarButtonItem(BarButtonItemPtr item);
    void setRightBarButtonItem(BarButtonItemPtr item);

    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h);

    // Called after every change (the bar showing this item listens).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

  private:
    void changed() {
        if (onChange_) onChange_();
    }
    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<BarButtonItemPtr> left_, right_;
    bool hidesBackButton_ = false;
    std::function<void()> onChange_;
};

}  // namespace ui
