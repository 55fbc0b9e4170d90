#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A stack of screens under one navigation bar. Push and pop slide the screens over
// Window::kTransitionDuration on the run-loop clock when animated; the stack itself changes at
// once. A screen's view fills the area below the bar when the bar is opaque, and the whole
// container (under the bar) when it is translucent or hidden.
class NavigationController : public ViewController {
  public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root) {
        return std::make_shared<NavigationController>(std::move(root));
    }

    void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& vc, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what is presented over the navigation controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    void loadView() override;
    // The frame a screen's view gets in this container.
    Rect contentFrame();

  protected:
    std::shared_ptr<ViewController> childForAppearance() const override {
        return topViewController();
    }

  private:
    void adopt(const std::shared_ptr<ViewController>& vc);
    void showTopItem();
    void layoutContainer();
    // Replaces the shown top screen `from` with the stack's new top.
    void transition(const std::shared_ptr<ViewController>& from, bool animated, bool forward);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> barBackground_;  // the bar's colour behind the status bar
    std::shared_ptr<BarButtonItem> backItem_;
    bool barHidden_ = false;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace ui
