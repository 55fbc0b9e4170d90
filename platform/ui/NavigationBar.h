#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

// The bar at the top of a navigation controller (below the 20-point status bar, 44 high). It
// shows the top screen's navigation item: the title (or title view) centred, the left items
// from kMargin inwards and the right items from the right edge inwards, 8 points apart (a fixed
// space item adds its width, negative widths included). Views that screens add to the bar stay.
class NavigationBar : public View {
  public:
    explicit NavigationBar(Rect frame = {});
    static std::shared_ptr<NavigationBar> create(Rect frame = {}) {
        return std::make_shared<NavigationBar>(frame);
    }
    const char* kind() const override { return "NavigationBar"; }

    static constexpr double kHeight = 44;
    static constexpr double kMargin = 16;
    static constexpr double kSpacing = 8;

    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> c);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t);
    Color titleColor() const { return titleColor_; }
    Font titleFont() const { return titleFont_; }
    void setTitleTextAttributes(const Color& color, const Font& font);

    // The item shown (the top screen's); `backItem` is shown in the left slot when the item has
    // no left items of its own and does not hide the back button.
    void showItem(std::shared_ptr<NavigationItem> item, std::shared_ptr<BarButtonItem> backItem);
    NavigationItem* item() const { return item_.get(); }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    // The views of the items shown now, left slot then right slot.
    std::vector<std::shared_ptr<View>> itemViews() const;

    void layoutSubviews() override;
    // Called when the bar's look changes (the container repaints the status bar area).
    void setAppearanceHandler(std::function<void()> h) { onAppearance_ = std::move(h); }

  private:
    void rebuild();
    std::vector<BarButtonItemPtr> leftItems() const;

    std::optional<Color> barTint_;
    bool translucent_ = true;
    Color titleColor_ = Color::black();
    Font titleFont_ = Font::boldSystem(17);
    std::shared_ptr<NavigationItem> item_;
    std::shared_ptr<BarButtonItem> backItem_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<View>> shown_;  // item views and title view we added
    std::function<void()> onAppearance_;
};

}  // namespace ui
