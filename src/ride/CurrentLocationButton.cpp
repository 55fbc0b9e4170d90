/*
 * Assembles the pin from a text tag across the top, a pointer at the bottom centre and a caption
 * over the tag. The parts hang on the button's own edges, so its creator sets the size and the
 * constraints place the rest. currentAddress is not filled here and stays null until it is
 * assigned.
 */
#include "src/ride/CurrentLocationButton.h"

#include <algorithm>

#include "platform/ui/ConstraintMaker.h"
#include "src/common/Theme.h"

namespace {

// Stretched like a bubble: a left cap of 20 points, the rest repeats the next column.
ui::ImagePtr stretched(const char* name) {
    auto image = ui::Image::named(name);
    // A missing picture is handed back as null, before its size is read.
    if (!image) return image;
    // The caps leave one column to stretch: a picture 57 points wide keeps 20 on the left and 36
    // on the right. The max keeps the right cap from going negative for pictures narrower than 21.
    return image->resizableWithCapInsets({0, 20, 0, std::max(0.0, image->size().width - 21)});
}

}  // namespace

CurrentLocationButton::CurrentLocationButton() : ui::Button(ui::Button::Type::Custom) {}

std::shared_ptr<CurrentLocationButton> CurrentLocationButton::create() {
    auto button = std::make_shared<CurrentLocationButton>();
    button->buildViews();
    return button;
}

void CurrentLocationButton::buildViews() {
    tagTextImageView = ui::ImageView::withImage(stretched("current_location_tag_text"));
    addSubview(tagTextImageView);
    tagTextImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(34.5);
    });

    tagPointerImageView = ui::ImageView::withImage(stretched("current_location_tag_pointer"));
    tagPointerImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(tagPointerImageView);
    tagPointerImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.bottom().equalToSuperview();
        make.size(17, 24);
    });

    startAddressNameLabel = ui::Label::create();
    startAddressNameLabel->setText("在这里上车");
    startAddressNameLabel->setTextAlignment(ui::TextAlignment::Center);
    startAddressNameLabel->setTextColor(Theme::orange());
    startAddressNameLabel->setFont(ui::Font::system(17));
    addSubview(startAddressNameLabel);
    startAddressNameLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // Measured from the button's top, 17.5 points is about the middle of the 34.5-point tag.
        make.centerY().equalToSuperview(ui::ConstraintMaker::Attr::Top).offset(17.5);
    });
}
