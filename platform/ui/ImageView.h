#pragma once

#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image in its content mode, or cycles through animation frames on the run-loop
// clock (the shown frame is computed from the time, so nothing needs to tick). Template images
// are painted in the view's tint colour. Not interactive by default.
class ImageView : public View {
  public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(ImagePtr image);
    static std::shared_ptr<ImageView> create(Rect frame = {}) {
        return std::make_shared<ImageView>(frame);
    }
    static std::shared_ptr<ImageView> withImage(ImagePtr image) {
        return std::make_shared<ImageView>(std::move(image));
    }
    const char* kind() const override { return "ImageView"; }

    ImagePtr image() const { return image_; }
    void setImage(ImagePtr image);
    ImagePtr highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    const std::vector<ImagePtr>& animationImages() const { return frames_; }
    void setAnimationImages(std::vector<ImagePtr> frames);
    // Seconds for one cycle through all frames (default: 1/30 s a frame).
    double animationDuration() const;
    void setAnimationDuration(double d) { duration_ = d; }
    // 0 repeats for ever.
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int n) { repeatCount_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // The index of the frame shown now (-1 when not animating).
    int currentFrameIndex() const;

    // What the painter draws now: the current animation frame, else the (highlighted) image.
    ImagePtr displayedImage() const;

    Size sizeThatFits(Size) const override;
    Size intrinsicContentSize() const override;

  private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    std::vector<ImagePtr> frames_;
    double duration_ = 0;
    int repeatCount_ = 0;
    double animationStart_ = -1;
    bool highlighted_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace ui
