/*
 * Plays a passenger's gestures on views and looks views up by what they show. Tapping, typing and
 * choosing a row come down to tapAt(), and a swipe to drag(); both turn a point of the view into
 * window coordinates, check that a touch there would land on the view, and send the touches
 * through the window. After a gesture the main loop runs what is due, so handlers that post tasks
 * have finished when the call returns.
 */
#include "tests/support/UserActions.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Window.h"

namespace test {

namespace {
// A passenger touches a screen once it is in place (the window takes no touches while screens
// change): a change still sliding is let end first, without moving the clock.
ui::Window* windowOf(const std::shared_ptr<ui::View>& view) {
    ui::Window* w = view ? view->window() : nullptr;
    if (w && w->isInTransition()) {
        w->finishTransition();
        // Ending the transition can take the view off its window, so the window is asked for again
        // and may now be null.
        w = view->window();
    }
    return w;
}

// Layout comes first so that the hit test sees current frames. A hit on a subview, such as a label
// in a cell, counts; a hit on something lying over the view doesn't.
bool reaches(ui::Window& w, const std::shared_ptr<ui::View>& view, ui::Point windowPoint) {
    w.layoutIfNeeded();
    auto hit = w.hitTest(windowPoint);
    return hit && hit->isDescendantOf(*view);
}
}  // namespace

// `point` is in the view's own coordinates. True means the touch was delivered, not that a control
// acted on it.
bool tapAt(const std::shared_ptr<ui::View>& view, ui::Point point) {
    ui::Window* w = windowOf(view);
    if (!w) return false;
    const ui::Point p = view->convertToWindow(point);
    if (!reaches(*w, view, p)) return false;
    w->sendTouch(ui::Touch::Phase::Began, p);
    w->sendTouch(ui::Touch::Phase::Ended, p);
    base::RunLoop::main().runPending();
    return true;
}

bool tap(const std::shared_ptr<ui::View>& view) {
    if (!view) return false;
    const ui::Rect b = view->bounds();
    return tapAt(view, {b.midX(), b.midY()});
}

// Only the starting point has to hit the view; the path may leave it. From x = 200 to x = 100 in 4
// steps, the moves go to 175, 150, 125 and 100, and the touch ends at 100.
bool drag(const std::shared_ptr<ui::View>& view, ui::Point from, ui::Point to, int steps) {
    ui::Window* w = windowOf(view);
    if (!w) return false;
    const ui::Point a = view->convertToWindow(from);
    const ui::Point b = view->convertToWindow(to);
    if (!reaches(*w, view, a)) return false;
    w->sendTouch(ui::Touch::Phase::Began, a);
    for (int i = 1; i <= steps; ++i) {
        const double k = static_cast<double>(i) / steps;
        w->sendTouch(ui::Touch::Phase::Moved, {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k});
    }
    w->sendTouch(ui::Touch::Phase::Ended, b);
    base::RunLoop::main().runPending();
    return true;
}

bool swipe(const std::shared_ptr<ui::View>& view, Direction direction) {
    if (!view) return false;
    const ui::Point c{view->bounds().midX(), view->bounds().midY()};
    ui::Point to = c;
    switch (direction) {
        case Direction::Left:
            to.x -= 100;
            break;
        case Direction::Right:
            to.x += 100;
            break;
        case Direction::Up:
            to.y -= 100;
            break;
        case Direction::Down:
            to.y += 100;
            break;
    }
    return drag(view, c, to);
}

// The signs flip because content follows the finger: scrolling down by 50 is a drag of -50. No
// touches are sent, so a covered view scrolls too.
void scroll(const std::shared_ptr<ui::ScrollView>& view, double dx, double dy) {
    if (view) view->dragBy({-dx, -dy});
    base::RunLoop::main().runPending();
}

bool type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    if (!field) return false;
    if (!field->isFirstResponder() && !tap(field) && !field->becomeFirstResponder()) return false;
    // A tap can land without giving the field focus, so focus is checked again before typing.
    if (!field->isFirstResponder()) return false;
    // Each code point goes in by itself, as from a keyboard. Text already in the field isn't
    // cleared.
    for (char32_t cp : ui::utf16::decode(text)) field->insertText(ui::utf16::encode(cp));
    base::RunLoop::main().runPending();
    return true;
}

bool select(const std::shared_ptr<ui::TableView>& table, int row, int section) {
    if (!table) return false;
    table->layoutIfNeeded();
    // The row is brought into view without animation, so its cell can be tapped at once. Note that
    // the index path takes the section first, the reverse of this function's arguments.
    table->scrollToRow({section, row}, false);
    auto cell = table->cellForRow({section, row});
    return cell && tap(cell);
}

void advance(double seconds) {
    base::RunLoop::main().advance(seconds);
}

std::shared_ptr<ui::View> findByText(const std::shared_ptr<ui::View>& root,
                                     const std::string& text) {
    if (!root || root->isHidden()) return nullptr;
    if (auto l = std::dynamic_pointer_cast<ui::Label>(root); l && l->text() == text) return root;
    if (auto b = std::dynamic_pointer_cast<ui::Button>(root); b && b->currentTitle() == text)
        return root;
    if (auto f = std::dynamic_pointer_cast<ui::TextField>(root); f && f->text() == text)
        return root;
    // Later subviews lie in front, so searching backwards finds the front-most match. A parent is
    // tested before its children: a button is returned rather than the label inside it.
    for (auto it = root->subviews().rbegin(); it != root->subviews().rend(); ++it)
        if (auto found = findByText(*it, text)) return found;
    return nullptr;
}

bool isShown(const std::shared_ptr<ui::View>& view) {
    if (!view || !view->window()) return false;
    // Each alpha is compared by itself, not multiplied down the tree: 0.1 inside 0.05 still counts
    // as shown.
    for (auto v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    return true;
}

}  // namespace test
