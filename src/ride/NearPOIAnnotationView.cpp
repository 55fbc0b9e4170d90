/*
 * Shows a place's name in a bubble beside a dot, as wide as the text up to a limit.
 * calculateAnnotationSizeWithNearPOI() tells the space a place needs without a view; setNearPOI()
 * measures the name by the same rule, and layoutSubviews() sets dot, text and bubble from that
 * width. The two setters only ask for a new layout, so their order doesn't matter.
 */
#include "src/ride/NearPOIAnnotationView.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/TextMeasurer.h"
#include "src/model/MapModel.h"

NearPOIAnnotationView::NearPOIAnnotationView(std::shared_ptr<sdk::MapMarker> marker,
                                             std::string reuseIdentifier)
    : sdk::MapMarkerView(std::move(marker), std::move(reuseIdentifier)) {}

std::shared_ptr<NearPOIAnnotationView> NearPOIAnnotationView::initWithAnnotation(
    std::shared_ptr<sdk::MapMarker> marker, const std::string& reuseIdentifier) {
    // The subviews are made here and not in the constructor: on a view built without this function
    // setNearPOI() would use a null label.
    auto view = std::make_shared<NearPOIAnnotationView>(std::move(marker), reuseIdentifier);
    view->initViews();
    return view;
}

double NearPOIAnnotationView::nameWidth(const std::shared_ptr<MapModel>& nearPOI) {
    const std::string name = nearPOI ? nearPOI->mName : std::string();
    return ui::TextMeasurer::current().measure(name, ui::Font::system(kFontSize)).width;
}

ui::Size NearPOIAnnotationView::calculateAnnotationSizeWithNearPOI(
    const std::shared_ptr<MapModel>& nearPOI) {
    const double t = nameWidth(nearPOI);
    // A name 60 wide gives 62 + 32 = 94, and one 200 wide is held at 120 + 32 = 152.
    // layoutSubviews() uses 10 for the dot and the text width plus 20 for the bubble, which leaves
    // 2 over.
    return {std::min(t + 2, kMaxTextWidth) + 12 + 20, 24};
}

void NearPOIAnnotationView::initViews() {
    poiDotImageView_ = ui::ImageView::withImage(ui::Image::named("near_poi_dot"));
    poiDotImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    ui::ImagePtr bubble = ui::Image::named("near_poi_address");
    if (bubble) {
        // Leaves one column to stretch: an image 60 wide gets caps of 30 and 29. Below a width of
        // 31 the right cap would turn negative, hence the 0.
        bubble =
            bubble->resizableWithCapInsets({0, 30, 0, std::max(0.0, bubble->size().width - 31)});
    }
    poiAddressImageVIew_ = ui::ImageView::withImage(bubble);
    poiAddressNameLabel_ = ui::Label::create();
    poiAddressNameLabel_->setFont(ui::Font::system(kFontSize));
    addSubview(poiDotImageView_);
    addSubview(poiAddressImageVIew_);
    // Added after the bubble, so the text is drawn over it.
    addSubview(poiAddressNameLabel_);
}

void NearPOIAnnotationView::setNearPOI(std::shared_ptr<MapModel> nearPOI) {
    nearPOI_ = std::move(nearPOI);
    textWidth_ = std::min(nameWidth(nearPOI_) + 2, kMaxTextWidth);
    poiAddressNameLabel_->setText(nearPOI_ ? nearPOI_->mName : std::string());
    setNeedsLayout();
}

void NearPOIAnnotationView::setIsLeftLayout(bool left) {
    isLeftLayout_ = left;
    setNeedsLayout();
}

void NearPOIAnnotationView::layoutSubviews() {
    sdk::MapMarkerView::layoutSubviews();
    const double width = bounds().width(), height = bounds().height();
    const double labelHeight = poiAddressNameLabel_->sizeThatFits({textWidth_, height}).height;
    const double bubbleWidth = textWidth_ + 20;
    if (isLeftLayout_) {
        // Text and bubble left of the dot; the bubble's tail then points right.
        const ui::Rect dot{width - 10, (height - 10) / 2, 10, 10};
        poiDotImageView_->setFrame(dot);
        poiAddressNameLabel_->setFrame(
            {dot.minX() - 12 - textWidth_, (height - labelHeight) / 2, textWidth_, labelHeight});
        poiAddressImageVIew_->setFrame({dot.minX() - bubbleWidth, 0, bubbleWidth, height});
        poiAddressImageVIew_->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
    } else {
        const ui::Rect dot{0, (height - 10) / 2, 10, 10};
        poiDotImageView_->setFrame(dot);
        poiAddressNameLabel_->setFrame(
            {dot.maxX() + 12, (height - labelHeight) / 2, textWidth_, labelHeight});
        poiAddressImageVIew_->setFrame({dot.maxX(), 0, bubbleWidth, height});
        // Needed when the same view was last laid out to the left: the half turn would otherwise
        // stay.
        poiAddressImageVIew_->setTransform(ui::AffineTransform::identity());
    }
}
