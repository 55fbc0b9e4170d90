#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class View;

// What a view keeps while it animates: the value each animated property started from.
struct ViewAnimationState {
    enum class Property { Frame, Alpha, Transform, BackgroundColor };
    using Value = std::variant<Rect, double, AffineTransform, std::optional<Color>>;
    struct Track {
        Property property;
        Value from;
        double start;
        double duration;
        std::uint64_t id;
    };
    std::vector<Track> tracks;
    // Repeating rotation: start time and seconds per turn.
    std::optional<std::pair<double, double>> spin;

    const Track* active(Property p, double now) const;
};

// View animations on the run-loop clock. Changes made inside `changes` take effect in the
// model at once (a test reads the final frame straight away); the painter sees the views move
// from their old values over `duration` seconds; `completion(true)` runs on the run loop when
// the time is up (a test advances the virtual clock to get there).
class Animation {
  public:
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, const std::function<void()>& changes,
                        Completion completion = {});
    static void animate(double duration, double delay, const std::function<void()>& changes,
                        Completion completion = {});
    // Runs `changes` without animating, even inside an animation block.
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Called by View's setters: remembers the old value when inside an animation block.
    static void record(View& view, ViewAnimationState::Property property,
                       ViewAnimationState::Value from);
    static bool isRecording();
    // Eased progress (0..1) of a track at `now`.
    static double progress(const ViewAnimationState::Track& track, double now);
    static double now();

    // While one lives, now() stays at the moment it was made: a host compares and paints a
    // frame with every animation at one point of its course. Main thread.
    class HeldTime {
      public:
        HeldTime();
        // Holds `moment` instead (a frame painted at the moment it was compared).
        explicit HeldTime(double moment);
        ~HeldTime();
        HeldTime(const HeldTime&) = delete;
        HeldTime& operator=(const HeldTime&) = delete;

      private:
        std::optional<double> previous_;
    };
};

}  // namespace ui
