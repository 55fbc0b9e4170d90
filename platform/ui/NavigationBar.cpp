/*
 * Keeps the bar's subviews in step with one navigation item and places them. showItem and the
 * item's change handler both end in rebuild, which swaps the subviews and only marks layout as
 * needed; layoutSubviews then reads the item afresh and sets the frames. Both passes ask leftItems
 * what fills the left slot, so they agree on whether the back item is shown.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// A negative space pulls an item towards the bar's edge, but never onto it: a title drawn to
// the edge of the window ("完成") looks cut.
constexpr double kEdgeClearance = 8;
}  // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame), titleLabel_(Label::create()) {
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setFont(titleFont_);
    setBackgroundColor(Color::gray(0.97, 0.9));
}

void NavigationBar::setBarTintColor(std::optional<Color> c) {
    barTint_ = c;
    setBackgroundColor(c ? std::optional<Color>(c->withAlpha(translucent_ ? 0.9 : 1))
                         : Color::gray(0.97, 0.9));
    if (onAppearance_) onAppearance_();
}

void NavigationBar::setTranslucent(bool t) {
    translucent_ = t;
    // Translucency shows only through the background's alpha, so the tint is applied again; this
    // also calls the appearance handler.
    setBarTintColor(barTint_);
}

void NavigationBar::setTitleTextAttributes(const Color& color, const Font& font) {
    titleColor_ = color;
    titleFont_ = font;
    titleLabel_->setTextColor(color);
    titleLabel_->setFont(font);
    setNeedsLayout();
}

void NavigationBar::showItem(std::shared_ptr<NavigationItem> item,
                             std::shared_ptr<BarButtonItem> backItem) {
    // The former item can outlive its time in the bar; with the handler left in place, its later
    // changes would still rebuild this bar.
    if (item_ && item_ != item) item_->setChangeHandler(nullptr);
    item_ = std::move(item);
    backItem_ = std::move(backItem);
    std::weak_ptr<View> weak = weak_from_this();
    // The bar owns the item and the item owns the handler, so a strong pointer here would be a
    // cycle. The weak one is empty unless a shared_ptr owns the bar.
    if (item_)
        item_->setChangeHandler([weak] {
            if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->rebuild();
        });
    rebuild();
}

// An item's own left items replace the back item altogether, even when they hold nothing but a
// fixed space.
std::vector<BarButtonItemPtr> NavigationBar::leftItems() const {
    if (!item_) return {};
    if (!item_->leftBarButtonItems().empty()) return item_->leftBarButtonItems();
    if (backItem_ && !item_->hidesBackButton()) return {backItem_};
    return {};
}

std::vector<std::shared_ptr<View>> NavigationBar::itemViews() const {
    std::vector<std::shared_ptr<View>> out;
    if (!item_) return out;
    for (const auto& i : leftItems())
        if (i->customView()) out.push_back(i->customView());
    for (const auto& i : item_->rightBarButtonItems())
        if (i->customView()) out.push_back(i->customView());
    return out;
}

void NavigationBar::rebuild() {
    // Goes by shown_, not by the item: the item has changed by now and no longer knows the views
    // it had before.
    for (const auto& v : shown_) v->removeFromSuperview();
    shown_.clear();
    if (!item_) {
        titleLabel_->removeFromSuperview();
        return;
    }
    if (item_->titleView()) {
        titleLabel_->removeFromSuperview();
        shown_.push_back(item_->titleView());
    } else {
        titleLabel_->setText(item_->title());
        if (!titleLabel_->superview()) addSubview(titleLabel_);
    }
    // Fixed spaces have no view, so they are absent here and count only in layoutSubviews.
    for (const auto& v : itemViews()) shown_.push_back(v);
    for (const auto& v : shown_) addSubview(v);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    const double h = bounds().height();
    // The x at which the next left item starts. A fixed space takes the place of the usual gap,
    // since it clears afterView: after a 50-wide view from 16 to 66, a space of -4 puts the next
    // view at 62, not 70.
    double left = kMargin;
    bool afterView = false, leftViews = false, rightViews = false;
    for (const auto& i : leftItems()) {
        if (i->itemKind() == BarButtonItem::Kind::FixedSpace) {
            // A leading space of -20 would give 16 - 20 = -4 and is held at 8.
            left = std::max(kEdgeClearance, left + i->width());
            afterView = false;
            continue;
        }
        auto v = i->customView();
        if (!v) continue;
        if (afterView) left += kSpacing;
        const Size s = v->frame().size;
        v->setFrame({left, (h - s.height) / 2, s.width, s.height});
        left += s.width;
        afterView = leftViews = true;
    }
    // The x at which the next right item ends, so the first item of the list comes out rightmost.
    double right = bounds().width() - kMargin;
    afterView = false;
    if (item_) {
        for (const auto& i : item_->rightBarButtonItems()) {
            if (i->itemKind() == BarButtonItem::Kind::FixedSpace) {
                right = std::min(bounds().width() - kEdgeClearance, right - i->width());
                afterView = false;
                continue;
            }
            auto v = i->customView();
            if (!v) continue;
            if (afterView) right -= kSpacing;
            const Size s = v->frame().size;
            v->setFrame({right - s.width, (h - s.height) / 2, s.width, s.height});
            right -= s.width;
            afterView = rightViews = true;
        }
    }
    // The title is centred on the bar, narrowed to stay clear of the items.
    const double room =
        std::max(0.0, std::min(bounds().width() / 2 - left, right - bounds().width() / 2));
    if (item_ && item_->titleView()) {
        // A title view (a search box) keeps clear of the items too: centred when it fits there,
        // else moved aside, and narrowed to the room between them when wider.
        const double from = left + (leftViews ? kSpacing : 0);
        const double to = right - (rightViews ? kSpacing : 0);
        auto tv = item_->titleView();
        const Size s = tv->frame().size;
        // On a 320-wide bar with from 74 and to 304, a 200-wide view would be centred at 60 and is
        // moved to 74; a 300-wide one is narrowed to 230. The inner max calls keep the upper bound
        // from falling below the lower, which std::clamp requires, when the items leave no room.
        const double w = std::clamp(s.width, 0.0, std::max(0.0, to - from));
        const double x = std::clamp((bounds().width() - w) / 2, from, std::max(from, to - w));
        tv->setFrame({x, (h - s.height) / 2, w, s.height});
        // Narrowed, it keeps what it holds at the same distance from its right edge: a view in
        // its right half moves with that edge, one across its middle (a field) narrows.
        const double cut = s.width - w;
        // With 300 narrowed to 230 the cut is 70: a button at x 260 moves to 190, and a field from
        // 10 to 250 becomes 170 wide. The next pass starts from the narrowed width, so the same
        // cut is not taken twice.
        for (const auto& sub : tv->subviews()) {
            const Rect f = sub->frame();
            if (cut <= 0) break;
            if (f.x() >= s.width / 2) {
                sub->setFrame({f.x() - cut, f.y(), f.width(), f.height()});
            } else if (f.maxX() > s.width / 2) {
                sub->setFrame({f.x(), f.y(), std::max(0.0, f.width() - cut), f.height()});
            }
        }
    } else if (titleLabel_->superview()) {
        const Size s = titleLabel_->intrinsicContentSize();
        // The title spreads to both sides of the centre, so it gets twice the smaller side. On a
        // 320-wide bar with left at 66 and right at 304, room is min(94, 144) and the title at
        // most 188 wide.
        const double w = std::min(s.width, 2 * room);
        titleLabel_->setFrame({(bounds().width() - w) / 2, (h - s.height) / 2, w, s.height});
    }
}

}  // namespace ui
