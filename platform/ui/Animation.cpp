/*
 * Remembers the old values of view properties changed inside an animation block, so the change can
 * be drawn as an eased move. animate() puts a transaction on a stack and runs the changes;
 * record() files a track on the view for the innermost transaction. A task on the main run loop
 * later removes those tracks and calls the completion. The stack, the id counter and the held time
 * are shared without locks, so all of this belongs on one thread.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

namespace {
struct Transaction {
    double start;
    double duration;
    std::uint64_t id;
    std::vector<std::weak_ptr<View>> views;
};
// The innermost block is at the back, and a null entry marks a stretch without animation. The
// pointers lead to locals of animate(), valid only while its changes run.
std::vector<Transaction*>& stack() {
    static std::vector<Transaction*> s;
    return s;
}
std::uint64_t nextId = 1;
// The moment held by the innermost Animation::HeldTime, if one lives.
std::optional<double>& heldNow() {
    static std::optional<double> held;
    return held;
}
}  // namespace

// A track whose start is still ahead counts as active too; progress() gives 0 for it, which covers
// the delay.
const ViewAnimationState::Track* ViewAnimationState::active(Property p, double now) const {
    const Track* found = nullptr;
    for (const auto& t : tracks)
        if (t.property == p && now < t.start + t.duration) found = &t;  // the latest wins
    return found;
}

double Animation::now() {
    if (const auto& held = heldNow()) return *held;
    return base::RunLoop::main().now();
}

Animation::HeldTime::HeldTime() : previous_(heldNow()) {
    // now() returns a moment that is already held, so a nested hold keeps the outer one's time.
    heldNow() = now();
}

Animation::HeldTime::HeldTime(double moment) : previous_(heldNow()) {
    heldNow() = moment;
}

Animation::HeldTime::~HeldTime() {
    // Holds must end in the reverse order of their making, or an older value would be put back too
    // early.
    heldNow() = previous_;
}

double Animation::progress(const ViewAnimationState::Track& track, double now) {
    if (now <= track.start) return 0;
    if (track.duration <= 0 || now >= track.start + track.duration) return 1;
    const double t = (now - track.start) / track.duration;
    // A quarter of the way through, t = 0.25 gives 0.0625 * 2.5, about 0.16.
    return t * t * (3 - 2 * t);  // ease in and out
}

bool Animation::isRecording() {
    return !stack().empty() && stack().back() != nullptr;
}

void Animation::record(View& view, ViewAnimationState::Property property,
                       ViewAnimationState::Value from) {
    if (!isRecording()) return;
    Transaction& tx = *stack().back();
    if (tx.duration <= 0) return;
    view.animationState().tracks.push_back(
        {property, std::move(from), tx.start, tx.duration, tx.id});
    tx.views.push_back(view.weak_from_this());
}

void Animation::animate(double duration, const std::function<void()>& changes,
                        Completion completion) {
    animate(duration, 0, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, const std::function<void()>& changes,
                        Completion completion) {
    Transaction tx{now() + std::max(0.0, delay), std::max(0.0, duration), nextId++, {}};
    stack().push_back(&tx);
    if (changes) changes();
    stack().pop_back();
    auto views = std::move(tx.views);
    const auto id = tx.id;
    // Scheduled even for a zero duration, so the completion comes from the run loop and not from
    // inside animate().
    base::RunLoop::main().schedule(
        std::max(0.0, delay) + tx.duration,
        [views = std::move(views), id, completion = std::move(completion)] {
            for (const auto& w : views)
                if (auto v = w.lock(); v && v->animation_) {
                    auto& tracks = v->animation_->tracks;
                    // Matching by id leaves tracks that another animation has put on the same
                    // view.
                    std::erase_if(tracks, [id](const auto& t) { return t.id == id; });
                }
            if (completion) completion(true);
        });
}

void Animation::performWithoutAnimation(const std::function<void()>& changes) {
    stack().push_back(nullptr);
    if (changes) changes();
    stack().pop_back();
}

}  // namespace ui
