#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;

// A screen: owns a view that is made on first use (loadView, then viewDidLoad), so a controller
// that is only made and never shown never builds its views. Appearance calls come in the
// platform's order:
//   push B over A:    A.willDisappear, B.willAppear, A.didDisappear, B.didAppear
//   pop B back to A:  B.willDisappear, A.willAppear, B.didDisappear, A.didAppear
//   present B over A: A.willDisappear, B.willAppear, B.didAppear, A.didDisappear
//   dismiss B to A:   B.willDisappear, A.willAppear, B.didDisappear, A.didAppear
// An animated transition takes Window::kTransitionDuration on the run-loop clock between the
// "will" and the "did" calls.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view (from loadView); the view's frame is set by whoever shows it.
    void setView(std::shared_ptr<View> view);

    // Lifecycle hooks; overrides call the base first.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // Around each layout pass of the view.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Touches that the view did not handle reach its controller; the default hands them to the
    // view's superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    // Rotation: the app is portrait-only; the topmost controller is asked.
    enum Orientation {
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 4,
        LandscapeRight = 8
    };
    virtual bool shouldAutorotate() const { return true; }
    virtual int supportedInterfaceOrientations() const { return Portrait; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    // The navigation controller this screen is on, if any.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }

    // Modal presentation over the whole window.
    void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented, or, when it presented nothing, the modal flow
    // that holds it.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;
    // The topmost controller shown over this one (itself when nothing is presented).
    std::shared_ptr<ViewController> topPresented();

    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsScrollViewInsets_ = a; }

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appeared; }

    // Used by containers and the window to drive the appearance calls.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

  protected:
    // The child whose appearance follows this controller's (a navigation controller's top).
    virtual std::shared_ptr<ViewController> childForAppearance() const { return nullptr; }
    // The controller at the top of this one's container chain (itself when it has no parent).
    std::shared_ptr<ViewController> containerRoot();

  private:
    friend class NavigationController;
    friend class Window;
    void forwardTouches(const std::vector<Touch>& touches, Touch::Phase phase);

    std::shared_ptr<View> view_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::string title_;
    Appearance appearance_ = Appearance::Disappeared;
    bool lastAnimated_ = false;
    bool adjustsScrollViewInsets_ = true;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
