/*
 * Keeps a button's title, colours and images in maps keyed by state flags and shows the values
 * that match the current state. Setters write one map entry and call refresh(), which resolves the
 * current values through lookup(), pushes them into the label and image view, and asks for layout.
 * Control reports flag changes through stateChanged(), which takes the same path. layoutSubviews()
 * and sizeThatFits() resolve the title and image again, so they depend on the maps and the state
 * rather than on what the subviews hold.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/TextMeasurer.h"

namespace ui {

Button::Button(Type type, Rect frame)
    : Control(frame), type_(type), titleLabel_(Label::create()), imageView_(ImageView::create()) {
    // layoutSubviews() and sizeThatFits() measure the title with this label's font, so changing it
    // changes the button's size as well as its look.
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    // Both subviews start hidden and outside the view tree; refresh() adds each one the first time
    // there is something to show in it.
    imageView_->setHidden(true);
    titleLabel_->setHidden(true);
}

// Tries the exact flag combination first, then the single flags in the order disabled, selected,
// highlighted, and last Normal. With values for Selected (4) and Normal (0), state 5 (highlighted
// and selected) finds nothing under 5 and then returns the one for 4. The result points into the
// map, so it must be used before that entry is erased; it is null when not even Normal has a
// value.
template <typename T>
const T* Button::lookup(const std::map<int, T>& values, int state) {
    auto find = [&](int s) -> const T* {
        auto it = values.find(s);
        return it == values.end() ? nullptr : &it->second;
    };
    if (auto* v = find(state)) return v;
    if (state & Disabled)
        if (auto* v = find(Disabled)) return v;
    if (state & Selected)
        if (auto* v = find(Selected)) return v;
    if (state & Highlighted)
        if (auto* v = find(Highlighted)) return v;
    return find(Normal);
}

void Button::setTitle(const std::string& title, int state) {
    // An empty title is stored like any other and counts as found in lookup(), so it hides the
    // label in that state instead of falling back to Normal.
    titles_[state] = title;
    refresh();
}
void Button::setTitleColor(const Color& color, int state) {
    titleColors_[state] = color;
    refresh();
}
void Button::setImage(ImagePtr image, int state) {
    // A null image erases the entry. If null were stored, lookup() would find it and stop there,
    // and the state could no longer fall back to another state's image.
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refresh();
}
void Button::setBackgroundImage(ImagePtr image, int state) {
    if (image) {
        backgroundImages_[state] = std::move(image);
    } else {
        backgroundImages_.erase(state);
    }
    refresh();
}

std::optional<std::string> Button::titleForState(int state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional<std::string>(it->second);
}
std::optional<Color> Button::titleColorForState(int state) const {
    auto it = titleColors_.find(state);
    return it == titleColors_.end() ? std::nullopt : std::optional<Color>(it->second);
}
ImagePtr Button::imageForState(int state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}
ImagePtr Button::backgroundImageForState(int state) const {
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

std::string Button::currentTitle() const {
    const auto* t = lookup(titles_, state());
    return t ? *t : std::string();
}

// A colour set for the state or one of its fallbacks wins over the built-in ones. Without one, a
// system button tests disabled before highlighted, so a disabled button is grey whatever its tint,
// and a highlighted one uses the tint at 0.2 alpha. A custom button ends at white.
Color Button::currentTitleColor() const {
    if (const auto* c = lookup(titleColors_, state())) return *c;
    if (type_ == Type::System) {
        if (!isEnabled()) return Color::gray(0.5, 0.5);
        return isHighlighted() ? tintColor().withAlpha(0.2) : tintColor();
    }
    return Color::white();
}

ImagePtr Button::currentImage() const {
    const auto* i = lookup(images_, state());
    return i ? *i : nullptr;
}

ImagePtr Button::currentBackgroundImage() const {
    const auto* i = lookup(backgroundImages_, state());
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
    contentInsets_ = e;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& e) {
    imageInsets_ = e;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& e) {
    titleInsets_ = e;
    setNeedsLayout();
}
void Button::setContentHorizontalAlignment(HorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
}

// Control calls this after a flag has changed, so state() already gives the new combination when
// refresh() looks the values up.
void Button::stateChanged() {
    refresh();
}

void Button::tintColorDidChange() {
    // A custom button's colours don't depend on the tint, so it has nothing to update.
    if (type_ == Type::System) refresh();
}

void Button::didMoveToSuperview() {
    Control::didMoveToSuperview();
    // Reads the tint again after the move, so that a title colour pushed under the former
    // superview doesn't stay on the label.
    if (type_ == Type::System) refresh();
}

// Pushes the current state's values into the subviews and asks for a new layout.
void Button::refresh() {
    const std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(title.empty());
    // The superview check makes the add happen once; later calls only change the text and the
    // hidden flag.
    if (!title.empty() && !titleLabel_->superview()) addSubview(titleLabel_);
    ImagePtr image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    // Index 0 puts the image view behind the label, whichever of the two was added first.
    if (image && !imageView_->superview()) insertSubview(imageView_, 0);
    // The template copy goes to the image view alone. The map keeps the caller's image, so
    // imageForState() and currentImage() still return what was set.
    if (type_ == Type::System && image && !image->isTemplate())
        imageView_->setImage(image->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
    setNeedsLayout();
    setNeedsDisplay();
}

// Places image and title side by side as one group, the image on the left. The image gets its
// space first and the title takes what remains. Sizes must be final before the group width is
// summed, because startX() aligns by that width.
void Button::layoutSubviews() {
    Control::layoutSubviews();
    const Rect content = bounds().inset(contentInsets_);
    const std::string title = currentTitle();
    const ImagePtr image = currentImage();
    Size titleSize =
        title.empty() ? Size{} : TextMeasurer::current().measure(title, titleLabel_->font());
    Size imageSize = image ? image->size() : Size{};

    const Rect imageArea = content.inset(imageInsets_);
    const Rect titleArea = content.inset(titleInsets_);
    // An image larger than its area shrinks to fit, keeping its shape.
    if (image && (imageSize.width > imageArea.width() || imageSize.height > imageArea.height()) &&
        imageSize.width > 0 && imageSize.height > 0) {
        // The smaller ratio keeps both sides within the area: a 40x20 image in a 20x20 area has
        // ratios 0.5 and 1, so it becomes 20x10. The outer max stops an area with negative size
        // from giving a negative scale.
        const double k = std::max(0.0, std::min(imageArea.width() / imageSize.width,
                                                imageArea.height() / imageSize.height));
        imageSize = {imageSize.width * k, imageSize.height * k};
    }
    // The title is cut to the width the image leaves: in an area 100 wide with an image of 20, a
    // title measuring 120 gets 80. It never goes below 0.
    titleSize.width = std::max(0.0, std::min(titleSize.width, titleArea.width() - imageSize.width));
    titleSize.height = std::min(titleSize.height, std::max(0.0, titleArea.height()));

    const double group = imageSize.width + titleSize.width;
    // Image and title share the group width but pass their own areas, so their insets shift them
    // separately. Centred in 100, an image of 20 and a title of 50 make a group of 70 that starts
    // at 15, which puts the title at 35.
    auto startX = [&](const Rect& area) {
        switch (hAlign_) {
            case HorizontalAlignment::Left:
                return area.x();
            case HorizontalAlignment::Right:
                return area.maxX() - group;
            default:
                return area.x() + (area.width() - group) / 2;
        }
    };
    if (image) {
        imageView_->setFrame({startX(imageArea),
                              imageArea.y() + (imageArea.height() - imageSize.height) / 2,
                              imageSize.width, imageSize.height});
    }
    if (!title.empty()) {
        double w = titleSize.width;
        double x = startX(titleArea) + imageSize.width;
        // Fill gives the label the whole width after the image instead of the measured width, so
        // its centred text sits in the middle of that space.
        if (hAlign_ == HorizontalAlignment::Fill) {
            x = titleArea.x() + imageSize.width;
            w = titleArea.width() - imageSize.width;
        }
        titleLabel_->setFrame(
            {x, titleArea.y() + (titleArea.height() - titleSize.height) / 2, w, titleSize.height});
    }
}

// Adds the widths, takes the larger height and then adds the content insets: a 50x18 title, a
// 20x20 image and insets of 5 give 80x30. The offered size plays no part, which lets
// intrinsicContentSize() pass an empty one. Image and title insets are not counted.
Size Button::sizeThatFits(Size) const {
    const std::string title = currentTitle();
    const Size t =
        title.empty() ? Size{} : TextMeasurer::current().measure(title, titleLabel_->font());
    const ImagePtr image = currentImage();
    const Size i = image ? image->size() : Size{};
    return {t.width + i.width + contentInsets_.left + contentInsets_.right,
            std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom};
}

}  // namespace ui
