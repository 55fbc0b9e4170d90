/*
 * Stores what a screen puts in the bar and builds the bar items. Each setter here ends in
 * changed() without comparing old and new values, so a listening bar rebuilds every time. The
 * single-item setters go through the list setters, which strip nulls, so the bar can use list
 * entries without a null check.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/Button.h"

namespace ui {

void NavigationItem::setTitle(const std::string& t) {
    title_ = t;
    changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> v) {
    titleView_ = std::move(v);
    changed();
}
void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items) {
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}
void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items) {
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}
void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item) {
    // Null becomes an empty list, which lets the bar fall back to its back item.
    setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{item}
                               : std::vector<BarButtonItemPtr>{});
}
void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item) {
    setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{item}
                                : std::vector<BarButtonItemPtr>{});
}
void NavigationItem::setHidesBackButton(bool h) {
    hidesBackButton_ = h;
    changed();
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::CustomView;
    item->view_ = std::move(view);
    return item;
}

// A space gets no view; the bar's layout uses only its width, which may be negative.
std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FixedSpace;
    item->width_ = width;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title,
                                                        std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::Title;
    item->title_ = title;
    auto button = Button::create(Button::Type::System);
    button->setTitle(title, Control::State::Normal);
    // The bar places a view at the size it already has and does not measure it, so the button must
    // be sized here.
    button->sizeToFit();
    // Calling an empty std::function throws, so without an action no target is added.
    if (action) button->addTarget(Control::Event::TouchUpInside, [action](Control&) { action(); });
    item->view_ = button;
    return item;
}

}  // namespace ui
