/*
 * Places an image view and a label inside a button by fixed frames computed in the constructor, so
 * a later change of the button's size does not move them.
 */
#include "src/common/CustomButton.h"

CustomButton::CustomButton(ui::Rect frame, int direction)
    : ui::Button(Type::Custom, frame), iv_(ui::ImageView::create()), lbl_(ui::Label::create()) {
    iv_->setContentMode(ui::ContentMode::ScaleAspectFit);
    lbl_->setFont(ui::Font::system(14));
    addSubview(iv_);
    addSubview(lbl_);
    // Single precision, as the sizes were designed.
    const float w = static_cast<float>(frame.width());
    const float h = static_cast<float>(frame.height());
    // Half the height less half of a 5-point gap, so two parts and the gap fill the button: h = 45
    // gives a = 20, with parts at 0 to 20 and 25 to 45.
    const float a = h * 0.5f - 2.5f;
    switch (direction) {
        case 0:
            iv_->setFrame({w - h, 0, h, h});
            lbl_->setFrame({0, 0, w - h - 5, h});
            lbl_->setTextAlignment(ui::TextAlignment::Right);
            break;
        case 1:
            iv_->setFrame({0, 0, h, h});
            lbl_->setFrame({h + 5, 0, w - h - 5, h});
            break;
        case 2:
            // Above 20 points the label stops growing and the image takes the rest: h = 65 gives a
            // = 30, an image 40 high and a label from 45 to 65.
            if (a <= 20) {
                iv_->setFrame({0, 0, w, a});
                lbl_->setFrame({0, a + 5, w, a});
            } else {
                iv_->setFrame({0, 0, w, 2 * a - 20});
                lbl_->setFrame({0, 2 * a - 15, w, 20});
            }
            lbl_->setTextAlignment(ui::TextAlignment::Center);
            break;
        case 3:
            iv_->setFrame({0, a + 5, w, a});
            lbl_->setFrame({0, 0, w, a});
            lbl_->setTextAlignment(ui::TextAlignment::Center);
            break;
        // For any other direction both views fill the button and overlap.
        default:
            iv_->setFrame({0, 0, w, h});
            lbl_->setFrame({0, 0, w, h});
            break;
    }
}

void CustomButton::setImageAndTitle(ui::ImagePtr image, const std::string& title) {
    iv_->setImage(std::move(image));
    lbl_->setText(title);
}
