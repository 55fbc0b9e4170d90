/*
 * Builds a row's subviews once, arranges them by style in layoutSubviews(), and turns touches into
 * taps reported to the table. Setters store state and request layout, so frames are settled in a
 * single place. The table fills table_ when it shows the cell; until then layout falls back to a
 * default separator inset. A touch sequence runs under tracking_, which a drag, a cancel or the
 * end of the touch clears, and only a touch still tracked at its end can become a tap.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/TableView.h"

namespace ui {

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create({0, 0, 320, 44})),
      textLabel_(Label::create()),
      detailTextLabel_(Label::create()),
      imageView_(ImageView::create()),
      separator_(View::create()) {
    setBackgroundColor(Color::white());
    contentView_->setBackgroundColor(std::nullopt);
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    contentView_->addSubview(detailTextLabel_);
    textLabel_->setFont(Font::system(style == Style::Subtitle ? 16 : 17));
    detailTextLabel_->setFont(Font::system(style == Style::Subtitle ? 11 : 17));
    if (style == Style::Value1) detailTextLabel_->setTextColor(Color::gray(0.56));
    if (style == Style::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    if (style == Style::Value2) textLabel_->setTextColor(Color::systemBlue());
    separator_->setBackgroundColor(Color::gray(0.78));
    // The line lies over the cell's bottom edge and must not take touches meant for the row.
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
}

void TableViewCell::setAccessoryType(Accessory a) {
    accessory_ = a;
    // The old mark is removed first, so repeated calls on a reused cell do not pile up labels.
    if (builtInAccessory_) builtInAccessory_->removeFromSuperview();
    builtInAccessory_.reset();
    if (a != Accessory::None) {
        auto mark = Label::create({0, 0, 15, 20});
        mark->setText(a == Accessory::Checkmark ? "\u2713" : "\u203A");
        mark->setTextColor(a == Accessory::Checkmark ? Color::systemBlue() : Color::gray(0.78));
        builtInAccessory_ = mark;
        addSubview(mark);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(v);
    // Background views go in at the lowest indexes, beneath the content: the plain background at 0
    // and the selected one directly above it. If the plain one is set later, its insertion at 0
    // pushes this one up to 1.
    if (selectedBackground_) insertSubview(selectedBackground_, background_ ? 1 : 0);
    updateBackgrounds();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(v);
    if (background_) insertSubview(background_, 0);
    setNeedsLayout();
}

void TableViewCell::updateBackgrounds() {
    // Shown while the cell is selected or highlighted, unless the selection style is None.
    if (selectedBackground_)
        selectedBackground_->setHidden(!(selected_ || highlighted_) ||
                                       selectionStyle_ == SelectionStyle::None);
    setNeedsLayout();
}

// Subclasses that override this need to call it, or selected_ and the selected background stop
// following the table's selection.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateBackgrounds();
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    auto accessory = accessoryView_ ? accessoryView_ : builtInAccessory_;
    double contentWidth = b.width();
    if (accessory) {
        const Size s = accessory->frame().size;
        accessory->setFrame(
            {b.width() - 15 - s.width, (b.height() - s.height) / 2, s.width, s.height});
        // Leaves 15 on each side of the accessory. In a cell 320 wide, an accessory 15 wide sits
        // at 290 and the content ends at 275.
        contentWidth = b.width() - 30 - s.width;
    }
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    if (background_) background_->setFrame(b);
    if (selectedBackground_) selectedBackground_->setFrame(b);
    const double h = b.height();
    double x = 15;
    if (auto img = imageView_->image()) {
        const Size s = img->size();
        imageView_->setFrame({15, (h - s.height) / 2, s.width, s.height});
        // Text starts after the image and a further gap of 15, so an image 29 wide moves it from
        // 15 to 59.
        x = 15 + s.width + 15;
    } else {
        imageView_->setFrame({});
    }
    const double room = contentWidth - x - 15;
    const Size t = textLabel_->intrinsicContentSize();
    const Size d = detailTextLabel_->intrinsicContentSize();
    switch (style_) {
        case Style::Default:
            textLabel_->setFrame({x, 0, room, h});
            detailTextLabel_->setFrame({});
            break;
        case Style::Value1: {
            // With a content width of 320 and no image, room is 290. A title 200 wide ends at 215,
            // and after a gap of 10 the detail has the 80 up to 305, so one that wants 120 is cut
            // to 80. If the title fills the whole room the difference is -10, which the clamp
            // turns into 0.
            const double titleWidth = std::min(t.width, room);
            textLabel_->setFrame({x, (h - t.height) / 2, titleWidth, t.height});
            // The detail gives way to the title: a long one is cut short, not drawn over it.
            const double detailWidth =
                std::clamp(contentWidth - 15 - (x + titleWidth + 10), 0.0, d.width);
            detailTextLabel_->setFrame(
                {contentWidth - 15 - detailWidth, (h - d.height) / 2, detailWidth, d.height});
            break;
        }
        case Style::Value2:
            // The title column has a fixed width of 91, so details line up from row to row after a
            // gap of 6, whatever the title's length.
            textLabel_->setFrame({x, (h - t.height) / 2, 91, t.height});
            detailTextLabel_->setFrame({x + 97, (h - d.height) / 2, room - 97, d.height});
            break;
        case Style::Subtitle: {
            // Centres both lines as one block: text heights of 19 and 13 in a cell 44 high give a
            // top of 6.
            const double top = (h - t.height - d.height) / 2;
            textLabel_->setFrame({x, top, room, t.height});
            detailTextLabel_->setFrame({x, top + t.height, room, d.height});
            break;
        }
    }
    auto table = table_.lock();
    const EdgeInsets inset = table ? table->separatorInset() : EdgeInsets{0, 15, 0, 0};
    separator_->setFrame({inset.left, h - 0.5, b.width() - inset.left - inset.right, 0.5});
    // Without a table the separator keeps the colour and visibility it already has.
    if (table) {
        separator_->setBackgroundColor(table->separatorColor());
        separator_->setHidden(table->separatorStyle() == TableView::SeparatorStyle::None);
    }
}

void TableViewCell::touchesBegan(const std::vector<Touch>&) {
    tracking_ = true;
    if (selectionStyle_ != SelectionStyle::None) setHighlighted(true);
}

void TableViewCell::touchesMoved(const std::vector<Touch>& touches) {
    if (!tracking_ || touches.empty()) return;
    const Touch& t = touches.front();
    const double dy = t.windowLocation.y - t.startWindowLocation.y;
    const double dx = t.windowLocation.x - t.startWindowLocation.x;
    // Compares squares to avoid a square root: the touch may stray up to 10 points from its start.
    // A move of 6 and 8 gives exactly 100 and is still a tap.
    if (dx * dx + dy * dy > 100) {  // a drag, not a tap
        tracking_ = false;
        setHighlighted(false);
        if (auto table = table_.lock()) table->touchesMoved(touches);
    }
}

void TableViewCell::touchesEnded(const std::vector<Touch>& touches) {
    if (!tracking_) return;
    tracking_ = false;
    // The highlight goes before the tap is reported, so the delegate finds the cell selected but
    // no longer pressed.
    setHighlighted(false);
    if (touches.empty() || !bounds().contains(touches.front().locationIn(*this))) return;
    // Reported whatever the selection style is: SelectionStyle::None affects only the look, while
    // the table's allowsSelection() decides whether a tap selects.
    if (auto table = table_.lock()) table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const std::vector<Touch>&) {
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace ui
