#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "src/screens/KWBLoadingView.h"

// The loading overlay: transparent, but it takes the touches that fall on it, so the view under
// it cannot be used while it is shown. The animation sits at its centre.
class KWBBackLoadView : public ui::View {
  public:
    explicit KWBBackLoadView(ui::Rect frame);
    static std::shared_ptr<KWBBackLoadView> create(ui::Rect frame) {
        return std::make_shared<KWBBackLoadView>(frame);
    }
    std::shared_ptr<KWBLoadingView> loadView() const { return loadView_; }
    // Stops the animation, removes it, then removes the overlay.
    void dismiss();
    void layoutSubviews() override;

  private:
    std::shared_ptr<KWBLoadingView> loadView_;
};
