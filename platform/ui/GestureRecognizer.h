#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Touch.h"

namespace ui {

class View;

// Turns the touches on a view (or its subviews) into one gesture and calls its action. The
// window feeds every recogniser of the touched view and of its ancestors, except that a control
// keeps its own taps: recognisers above a touched control are not fed.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { Possible, Recognized, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action) : action_(std::move(action)) {}
    virtual ~GestureRecognizer() = default;

    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    State state() const { return state_; }
    // Where the gesture is, in `v`'s coordinates (the last touch's position).
    Point locationIn(const View& v) const;

    virtual void touchBegan(const Touch& t);
    virtual void touchMoved(const Touch& t);
    virtual void touchEnded(const Touch& t) = 0;
    void touchCancelled(const Touch&) { state_ = State::Failed; }

  protected:
    void recognize();
    State state_ = State::Possible;
    Touch last_;

  private:
    friend class View;
    std::weak_ptr<View> view_;
    Action action_;
    bool enabled_ = true;
};

// A tap: the finger lifts near where it came down, inside the view.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<TapGestureRecognizer> create(Action action) {
        return std::make_shared<TapGestureRecognizer>(std::move(action));
    }
    void touchEnded(const Touch& t) override;
    static constexpr double kSlop = 10;
};

// A quick stroke in one direction, at least kMinDistance points long.
class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    enum class Direction { Right, Left, Up, Down };
    SwipeGestureRecognizer(Action action, Direction direction)
        : GestureRecognizer(std::move(action)), direction_(direction) {}
    static std::shared_ptr<SwipeGestureRecognizer> create(Action action,
                                                          Direction d = Direction::Right) {
        return std::make_shared<SwipeGestureRecognizer>(std::move(action), d);
    }
    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    void touchEnded(const Touch& t) override;
    static constexpr double kMinDistance = 50;

  private:
    Direction direction_;
};

}  // namespace ui
