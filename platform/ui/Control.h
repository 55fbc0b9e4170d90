#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/base/Bind.h"
#include "platform/ui/View.h"

namespace ui {

// A view that turns touches into actions: it tracks its own touches (highlighted while the
// finger is on it), keeps enabled/selected state and calls the targets registered for an event.
class Control : public View {
  public:
    enum class Event {
        TouchDown,
        TouchUpInside,
        TouchUpOutside,
        ValueChanged,
        EditingDidBegin,
        EditingChanged,
        EditingDidEnd,
        EditingDidEndOnExit
    };
    // Bit flags, combined for per-state values (Normal is 0).
    enum State : int { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    using Action = std::function<void(Control&)>;

    explicit Control(Rect frame = {});
    const char* kind() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    int state() const;

    // Returns an id for removeTarget.
    int addTarget(Event event, Action action);
    // The owner's method as the target, not called once the owner is gone (see base::bindWeak):
    //   button->addTarget(Event::TouchUpInside, this, &Screen::okTapped);
    template <class Owner, class Method>
    int addTarget(Event event, Owner&& owner, Method method) {
        return addTarget(event, base::bindWeak(std::forward<Owner>(owner), method));
    }
    void removeTarget(int id);
    void removeAllTargets();
    // Calls the event's targets in the order they were added.
    void sendActions(Event event);
    bool hasTargets(Event event) const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  protected:
    virtual void stateChanged() {}

  private:
    struct Target {
        int id;
        Event event;
        Action action;
    };
    std::vector<Target> targets_;
    int nextTargetId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
};

}  // namespace ui
