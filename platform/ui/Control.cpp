/*
 * Turns touches into highlight changes and events, and keeps the enabled, selected and highlighted
 * flags. Each setter returns early when nothing changes; otherwise it stores the flag, calls
 * stateChanged() for subclasses and asks for a redraw. A touch begun while enabled starts
 * tracking, and the later touch methods depend on that flag to choose the event sent to the
 * registered targets.
 */
#include "platform/ui/Control.h"

namespace ui {

Control::Control(Rect frame) : View(frame) {}

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Cleared directly rather than through setHighlighted(), so subclasses get one stateChanged()
    // with both flags already final.
    if (!e) highlighted_ = false;
    stateChanged();
    setNeedsDisplay();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateChanged();
    setNeedsDisplay();
}

void Control::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateChanged();
    setNeedsDisplay();
}

// Combines the flags into the key used for per-state values: highlighted and selected give 1 | 4 =
// 5.
int Control::state() const {
    int s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

int Control::addTarget(Event event, Action action) {
    // Ids count up from 1 and are not reused after removal, so an old id can't remove a newer
    // target.
    const int id = nextTargetId_++;
    targets_.push_back({id, event, std::move(action)});
    return id;
}

void Control::removeTarget(int id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void Control::removeAllTargets() {
    targets_.clear();
}

bool Control::hasTargets(Event event) const {
    for (const auto& t : targets_)
        if (t.event == event) return true;
    return false;
}

void Control::sendActions(Event event) {
    // Copies: an action may remove targets or drop the last reference to this control.
    auto keep = weak_from_this().lock();
    std::vector<Action> actions;
    // Empty actions are left out, as calling an empty std::function throws. An action removed by
    // an earlier one in the same round still runs, because the list was copied beforehand.
    for (const auto& t : targets_)
        if (t.event == event && t.action) actions.push_back(t.action);
    for (auto& a : actions) a(*this);
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
    if (!enabled_) return;
    tracking_ = true;
    // Highlights before sending, so a TouchDown action sees the pressed state.
    setHighlighted(true);
    sendActions(Event::TouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
    if (!tracking_ || touches.empty()) return;
    // Follows the first touch alone: sliding off the control removes the highlight and sliding
    // back restores it.
    setHighlighted(bounds().contains(touches.front().locationIn(*this)));
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
    if (!tracking_) return;
    // Tracking and highlight are cleared before the action runs, so it finds the control at rest.
    // A control disabled during the touch gets this cleanup but sends no event.
    tracking_ = false;
    setHighlighted(false);
    if (!enabled_ || touches.empty()) return;
    const bool inside = bounds().contains(touches.front().locationIn(*this));
    sendActions(inside ? Event::TouchUpInside : Event::TouchUpOutside);
}

// Ends the touch without sending an event.
void Control::touchesCancelled(const std::vector<Touch>&) {
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace ui
