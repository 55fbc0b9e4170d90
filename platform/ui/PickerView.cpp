/*
 * Shows columns of rows with the selected row on the middle line. Row counts are cached at reload,
 * while titles, heights and widths are asked of the delegate when needed. Selecting a row rebuilds
 * the labels around it, and layout places each label by its tag, which holds the row number.
 * Touches end in pickRow, which tells the delegate; selectRow alone does not.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView(Rect frame) : View(frame) {
    // A frame without height gets the default one; origin and width stay.
    if (frame.height() <= 0) setFrame({frame.origin, {frame.width(), kDefaultHeight}});
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> d) {
    dataSource_ = std::move(d);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
    delegate_ = std::move(d);
    // The labels hold the delegate's titles, so a new delegate needs a full rebuild too.
    reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int c) const {
    return c >= 0 && c < static_cast<int>(rowCounts_.size())
               ? rowCounts_[static_cast<std::size_t>(c)]
               : 0;
}

// An empty component stores 0 in selected_ but reports -1, so callers can tell it from a selected
// first row.
int PickerView::selectedRowInComponent(int c) const {
    if (c < 0 || c >= numberOfComponents()) return -1;
    return numberOfRowsInComponent(c) > 0 ? selected_[static_cast<std::size_t>(c)] : -1;
}

std::string PickerView::titleForRow(int row, int component) {
    auto d = delegate_.lock();
    return d ? d->titleForRow(*this, row, component) : std::string();
}

double PickerView::rowHeight(int component) {
    auto d = delegate_.lock();
    const double h = d ? d->rowHeightForComponent(*this, component) : -1;
    // The result is used as a divisor in rebuildColumn and touchesEnded, so zero and negative
    // heights give way to the default.
    return h > 0 ? h : kDefaultRowHeight;
}

void PickerView::selectRow(int row, int component, bool) {
    if (component < 0 || component >= numberOfComponents()) return;
    const int n = numberOfRowsInComponent(component);
    selected_[static_cast<std::size_t>(component)] = n > 0 ? std::clamp(row, 0, n - 1) : 0;
    rebuildColumn(component);
}

void PickerView::pickRow(int row, int component) {
    if (component < 0 || component >= numberOfComponents() ||
        numberOfRowsInComponent(component) == 0)
        return;
    selectRow(row, component);
    // The delegate may drop the last other reference to this picker during the call; this one
    // holds it until the call is over.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->didSelectRow(*this, selectedRowInComponent(component), component);
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource_.lock();
    const int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    // Resizing keeps the selections of components that remain and starts new ones at row 0;
    // reloadComponent then clamps them to the new counts.
    selected_.resize(static_cast<std::size_t>(n), 0);
    rowCounts_.assign(static_cast<std::size_t>(n), 0);
    for (auto& col : columns_) col->removeFromSuperview();
    columns_.clear();
    for (int c = 0; c < n; ++c) {
        columns_.push_back(View::create());
        // The column must be in columns_ before reloadComponent runs, or rebuildColumn would find
        // none and add no labels.
        addSubview(columns_.back());
        reloadComponent(c);
    }
    setNeedsLayout();
}

void PickerView::reloadComponent(int c) {
    if (c < 0 || c >= numberOfComponents()) return;
    auto ds = dataSource_.lock();
    rowCounts_[static_cast<std::size_t>(c)] =
        ds ? std::max(0, ds->numberOfRowsInComponent(*this, c)) : 0;
    selectRow(selected_[static_cast<std::size_t>(c)], c);  // keeps the selection within the rows
}

std::shared_ptr<View> PickerView::columnView(int c) const {
    return c >= 0 && c < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(c)]
                                                           : nullptr;
}

void PickerView::rebuildColumn(int c) {
    auto col = columnView(c);
    if (!col) return;
    // Walks a copy, because removing a view changes the list of subviews.
    for (const auto& s : std::vector<std::shared_ptr<View>>(col->subviews()))
        s->removeFromSuperview();
    const int n = numberOfRowsInComponent(c);
    const double h = rowHeight(c);
    const int sel = selected_[static_cast<std::size_t>(c)];
    // Only rows that can be in sight get a label. At 216 high with 32-high rows this is
    // ceil(3.375) = 4 on each side, so with row 10 selected, rows 6 to 14 are built.
    const int around = static_cast<int>(std::ceil(frame().height() / h / 2));
    for (int r = std::max(0, sel - around); r < std::min(n, sel + around + 1); ++r) {
        auto label = Label::create();
        label->setText(titleForRow(r, c));
        label->setTextAlignment(TextAlignment::Center);
        label->setFont(Font::system(r == sel ? 21 : 18));
        label->setTextColor(r == sel ? Color::black() : Color::gray(0.6));
        label->setTag(r);
        col->addSubview(label);
    }
    col->setNeedsLayout();
    setNeedsLayout();
}

void PickerView::layoutSubviews() {
    View::layoutSubviews();
    auto d = delegate_.lock();
    const int n = numberOfComponents();
    std::vector<double> widths(static_cast<std::size_t>(n), -1);
    double given = 0;
    int unset = 0;
    for (int c = 0; c < n; ++c) {
        // A negative width means the column shares what is left. At 320 wide with three columns,
        // one of them 100, 320 - 100 - 10 = 210 remains and the others get 105 each.
        widths[static_cast<std::size_t>(c)] = d ? d->widthForComponent(*this, c) : -1;
        if (widths[static_cast<std::size_t>(c)] < 0) {
            ++unset;
        } else {
            given += widths[static_cast<std::size_t>(c)];
        }
    }
    const double spacing = 5;
    const double free = std::max(0.0, bounds().width() - given - spacing * (n - 1));
    for (auto& w : widths)
        if (w < 0) w = unset ? free / unset : 0;
    double total = spacing * (n - 1);
    for (double w : widths) total += w;
    // Centres the columns as a group; if the given widths exceed the view, they overhang equally
    // on both sides.
    double x = (bounds().width() - total) / 2;
    for (int c = 0; c < n; ++c) {
        const double w = widths[static_cast<std::size_t>(c)];
        auto col = columns_[static_cast<std::size_t>(c)];
        col->setFrame({x, 0, w, bounds().height()});
        const double h = rowHeight(c);
        const int sel = selected_[static_cast<std::size_t>(c)];
        // At 200 high with 40-high rows, the selected row sits at y 80 and the next at 120.
        for (const auto& s : col->subviews())
            s->setFrame({0, bounds().height() / 2 - h / 2 + (s->tag() - sel) * h, w, h});
        x += w + spacing;
    }
}

void PickerView::touchesEnded(const std::vector<Touch>& touches) {
    if (touches.empty()) return;
    const Touch& t = touches.front();
    const Point p = t.locationIn(*this);
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Rect f = columns_[static_cast<std::size_t>(c)]->frame();
        // The right edge is excluded, and a touch in the gap between columns picks nothing.
        if (p.x < f.minX() || p.x >= f.maxX()) continue;
        const double h = rowHeight(c);
        // Positive when the finger moved down. With 40-high rows, a drag of 85 points up gives
        // lround(2.125), two rows further on; a tap 50 points below the middle gives lround(1.25),
        // the next row.
        const double dy = t.windowLocation.y - t.startWindowLocation.y;
        // A drag spins the column; a tap picks the row tapped.
        const int delta = std::abs(dy) > 10
                              ? static_cast<int>(std::lround(-dy / h))
                              : static_cast<int>(std::lround((p.y - bounds().height() / 2) / h));
        // The sum may lie outside the rows: selectRow clamps it, and pickRow returns early for an
        // empty component.
        pickRow(selectedRowInComponent(c) + delta, c);
        return;
    }
}

}  // namespace ui
