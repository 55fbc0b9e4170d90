/*
 * Builds a key pad that edits a text field without judging the text itself. A key press reads the
 * field's text, changes it at the end and sets it again; the field then checks the result and
 * calls back to enable or disable the OK and point keys. The field is held weakly, so presses do
 * nothing once it is gone. create() runs build() at once, because the enabling methods rely on the
 * keys it makes.
 */
#include "src/common/KWBDataInputTextFeildInputView.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "src/common/KWBDataInputTextFeild.h"

namespace {
const ui::Color kKeyBorder = ui::Color::rgb(0.997, 0.958, 1.0);

std::shared_ptr<ui::Button> key(ui::Rect frame) {
    auto b = ui::Button::create(ui::Button::Type::Custom, frame);
    b->layer().borderWidth = 0.5;
    b->layer().borderColor = kKeyBorder;
    return b;
}

// A template image is drawn in the tint colour, so both callers set a tint as well. A null from
// the lookup is passed on as null.
ui::ImagePtr blackTemplate(const std::string& name) {
    auto img = ui::Image::named(name);
    return img ? img->withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate) : nullptr;
}
}  // namespace

KWBDataInputTextFeildInputView::KWBDataInputTextFeildInputView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<KWBDataInputTextFeildInputView> KWBDataInputTextFeildInputView::create(
    ui::Rect frame) {
    auto pad = std::make_shared<KWBDataInputTextFeildInputView>(frame);
    pad->build();
    return pad;
}

void KWBDataInputTextFeildInputView::build() {
    setBackgroundColor(ui::Color::white());
    const float G = static_cast<float>(ui::Screen::width()) * 0.25f;
    for (int tag = 100; tag <= 111; ++tag) {
        // Three columns and four rows of 50: tag 104 gives i = 4, so column 1, row 1 and the title
        // "5".
        const int i = tag - 100;
        ui::Rect frame{G * (i % 3), (i / 3) * 50.0, G, 50};
        auto b = key(frame);
        b->setTag(tag);
        b->setTitleColor(ui::Color::black());
        b->titleLabel()->setFont(ui::Font::boldSystem(26));
        if (tag <= 108) b->setTitle(std::to_string(i + 1));
        if (tag == 109) b->setTitle(".");
        if (tag == 110) b->setTitle("0");
        if (tag == 111) {
            b->setImage(blackTemplate("updownkeyboard.png"));
            b->setTintColor(ui::Color::black());
            // Leaves 44 for the image's width: on a screen 320 wide G is 80 and the inset 18. The
            // lower bound of 0 keeps the inset from going negative on a screen narrower than 176.
            const double side = std::max(0.0f, G / 2 - 22);
            b->setImageEdgeInsets({3, side, 3, side});
            b->addTarget(ui::Control::Event::TouchUpInside, this,
                         &KWBDataInputTextFeildInputView::surebuttonClickedAction);
        } else {
            b->addTarget(ui::Control::Event::TouchUpInside, this,
                         &KWBDataInputTextFeildInputView::numberButtonClickedAction);
        }
        addSubview(b);
    }
    // Delete and OK share the fourth column, each as high as two rows of the other keys.
    deleteButton_ = key({3 * G, 0, G, 100});
    deleteButton_->setImage(blackTemplate("keboarddelete.png"));
    deleteButton_->setTintColor(ui::Color::black());
    // The same reckoning for an image 30 wide: with G = 80 the inset is 25, and 35 above and below
    // leave 30 of the height of 100.
    const double side = std::max(0.0f, G / 2 - 15);
    deleteButton_->setImageEdgeInsets({35, side, 35, side});
    deleteButton_->addTarget(ui::Control::Event::TouchUpInside, this,
                             &KWBDataInputTextFeildInputView::deleteButtonClickedAction);
    addSubview(deleteButton_);
    sureButton_ = key({3 * G, 100, G, 100});
    sureButton_->setTitle("确定");
    sureButton_->setTitleColor(ui::Color::white());
    sureButton_->titleLabel()->setFont(ui::Font::boldSystem(25));
    sureButton_->setBackgroundColor(ui::Color::rgb(0.355, 0.583, 1.0));
    sureButton_->addTarget(ui::Control::Event::TouchUpInside, this,
                           &KWBDataInputTextFeildInputView::surebuttonClickedAction);
    addSubview(sureButton_);
}

bool KWBDataInputTextFeildInputView::hasPointWithString(const std::string& text) {
    return KWBDataInputTextFeild::hasPointWithString(text);
}

void KWBDataInputTextFeildInputView::setDataInputTextFeild(
    const std::shared_ptr<KWBDataInputTextFeild>& field) {
    field_ = field;
    if (!field) return;
    // The field's own check runs only when its text changes, so the keys get their starting state
    // here.
    if (field->text().empty()) {
        setSureButtonEnable(false);
        setPointNumberEnable(false);
    } else {
        setPointNumberEnable(!hasPointWithString(field->text()));
    }
}

// Uses sureButton_ without a check, so build() must have run. The hide key is left alone, which
// lets the passenger close the pad while the field is empty.
void KWBDataInputTextFeildInputView::setSureButtonEnable(bool enable) {
    sureButton_->setEnabled(enable);
    sureButton_->setAlpha(enable ? 1.0 : 0.6);
}

// Finds the point key by its tag, so the 109 here and in build() must stay the same; without such
// a key nothing happens.
void KWBDataInputTextFeildInputView::setPointNumberEnable(bool enable) {
    if (auto point = std::dynamic_pointer_cast<ui::Control>(viewWithTag(109)))
        point->setEnabled(enable);
}

// The title of the key is the very text it types. With 2 places allowed, "12.34" and the key "5"
// give "12.345", which the field cuts back to "12.34".
void KWBDataInputTextFeildInputView::numberButtonClickedAction(ui::Button& key) {
    if (auto f = field_.lock()) f->setText(f->text() + key.currentTitle());
}

// Removes one decoded character rather than one byte. Setting the text runs the field's check, so
// deleting the point enables the point key again.
void KWBDataInputTextFeildInputView::deleteButtonClickedAction() {
    auto f = field_.lock();
    if (!f || f->text().empty()) return;
    auto cps = ui::utf16::decode(f->text());
    cps.pop_back();
    f->setText(ui::utf16::encode(cps));
}

// Serves both the hide key and the OK key: editing ends and the text stays as it is.
void KWBDataInputTextFeildInputView::surebuttonClickedAction() {
    if (auto f = field_.lock()) f->resignFirstResponder();
}
