#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

// The top of the view tree: holds the root view controller's view, the views of presented
// controllers above it and, above those, overlays (alerts, sheets, toasts). It dispatches
// touches to the hit view and its gesture recognisers, keeps the first responder, and lays out
// the tree on the run loop after setNeedsLayout().
class Window : public View {
  public:
    explicit Window(Rect frame);
    static std::shared_ptr<Window> create(Rect frame);
    const char* kind() const override { return "Window"; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> vc);
    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // Where a window is painted on a real screen, its root controller has appeared
    // (viewDidAppear) only once the window's first picture is there: with this on (the desktop
    // host turns it on before the app launches), a window made visible tells its root so when
    // the host calls didShowOnScreen(). A first start then paints the launch screen before the
    // screen it moves on to is built. Off (tests, runs without a screen): at once, as before.
    static void setAppearanceWaitsForScreen(bool wait);
    // The host painted the window: a root still waiting for its appearance gets it now.
    void didShowOnScreen();
    bool isWaitingForScreen() const { return appearancePending_; }

    // A screen's view (root or presented), kept below the overlays.
    void addScreenView(const std::shared_ptr<View>& view);
    void insertScreenViewBelow(const std::shared_ptr<View>& view, const View& above);
    // An alert, sheet or toast: always above the screens.
    void addOverlay(const std::shared_ptr<View>& view);
    bool isOverlay(const View& view) const;

    // Input from the host or the test helpers, in window coordinates.
    void sendTouch(Touch::Phase phase, Point location);
    // Device rotation: returns whether the interface turned (the topmost controller decides).
    bool rotateDevice(int orientation);

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    bool makeFirstResponder(const std::shared_ptr<View>& view);
    void clearFirstResponder() { firstResponder_.reset(); }
    bool firstResponderIsIn(const View& view) const;
    bool resignFirstResponderIn(const View& view);

    void scheduleLayout();

    // Screen transitions: a new one first completes any that is still animating, so the
    // controllers' appearance calls never interleave.
    // `changes` run inside an animation when `animated`; `finish` runs when it ends (at once
    // when not animated).
    void runTransition(bool animated, const std::function<void()>& changes,
                       std::function<void()> finish);
    void finishTransition();
    bool isInTransition() const { return static_cast<bool>(pendingTransition_); }
    static constexpr double kTransitionDuration = 0.35;

    void layoutSubviews() override;

  protected:
    void didAddSubviewHook() {}

  private:
    std::shared_ptr<ViewController> root_;
    std::weak_ptr<View> firstResponder_;
    std::vector<std::weak_ptr<View>> overlays_;
    struct TouchState {
        Touch touch;
        std::shared_ptr<View> target;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    };
    std::optional<TouchState> touch_;
    bool layoutScheduled_ = false;
    bool appearancePending_ = false;  // visible, its root's viewDidAppear waits for the screen
    std::function<void()> pendingTransition_;
    std::uint64_t transitionId_ = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
