/*
 * Puts an animated picture and a small label in a box of fixed size; the owner decides when the
 * animation runs.
 */
#include "src/screens/KWBLoadingView.h"

#include "platform/ui/Image.h"

// The picture covers y 0 to 50 and the label y 50 to 60, which fills the 60-high box. The style is
// only stored and changes nothing in the layout.
KWBLoadingView::KWBLoadingView(int loadStyle)
    : ui::View(ui::Rect{0, 0, 60, 60}),
      loadStyle_(loadStyle),
      loadingIV_(ui::ImageView::create({5, 0, 50, 50})),
      loadingLable_(ui::Label::create({0, 50, 60, 10})) {
    setBackgroundColor(std::nullopt);
    loadingIV_->setAnimationImages(ui::Image::framesOfNamedGif("loading"));
    loadingIV_->setAnimationDuration(2.0);
    loadingIV_->setAnimationRepeatCount(0);
    loadingLable_->setTextColor(ui::Color::lightGray());
    loadingLable_->setFont(ui::Font::system(10));
    loadingLable_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(loadingIV_);
    addSubview(loadingLable_);
}
