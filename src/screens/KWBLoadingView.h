#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The loading animation: a 60 x 60 box with the frames of the "loading" GIF cycling every 2
// seconds above an (empty) label. No frames when the resource is missing.
class KWBLoadingView : public ui::View {
  public:
    explicit KWBLoadingView(int loadStyle);
    static std::shared_ptr<KWBLoadingView> create(int loadStyle = 0) {
        return std::make_shared<KWBLoadingView>(loadStyle);
    }
    int loadStyle() const { return loadStyle_; }
    std::shared_ptr<ui::ImageView> loadingIV() const { return loadingIV_; }
    std::shared_ptr<ui::Label> loadingLable() const { return loadingLable_; }
    std::string loadTitle;

    void startAnimating() { loadingIV_->startAnimating(); }
    void stopAnimating() { loadingIV_->stopAnimating(); }

  private:
    int loadStyle_;
    std::shared_ptr<ui::ImageView> loadingIV_;
    std::shared_ptr<ui::Label> loadingLable_;
};
