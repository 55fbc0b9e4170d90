#pragma once

#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {
class TableView;
}

namespace test {

// Acting as a user would: through the window's touch dispatch, so a view covered by another
// (an overlay, an alert) does not get the touch. Each returns whether the action reached the
// view it was aimed at.

// A tap at the view's centre (or at `point` in its coordinates).
bool tap(const std::shared_ptr<ui::View>& view);
bool tapAt(const std::shared_ptr<ui::View>& view, ui::Point point);
// Touch down at `from`, move through the way in steps, lift at `to` (view coordinates).
bool drag(const std::shared_ptr<ui::View>& view, ui::Point from, ui::Point to, int steps = 4);
// A swipe across the view's centre, 100 points in the direction.
enum class Direction { Left, Right, Up, Down };
bool swipe(const std::shared_ptr<ui::View>& view, Direction direction);
// Scrolls by dragging the content (positive dy shows content further down).
void scroll(const std::shared_ptr<ui::ScrollView>& view, double dx, double dy);
// Focuses the field (by a tap) and types the text one character at a time.
bool type(const std::shared_ptr<ui::TextField>& field, const std::string& text);
// Taps the row's cell (scrolling it into view first).
bool select(const std::shared_ptr<ui::TableView>& table, int row, int section = 0);
// Advances the main loop's virtual clock.
void advance(double seconds);

// The first visible view (depth first, front-most last) showing exactly `text`: a label's text,
// a button's current title or a field's text. Hidden subtrees are skipped.
std::shared_ptr<ui::View> findByText(const std::shared_ptr<ui::View>& root,
                                     const std::string& text);
// Whether `view` and all its ancestors are shown (not hidden, not fully transparent) in a window.
bool isShown(const std::shared_ptr<ui::View>& view);

}  // namespace test
