/*
 * Keeps an amount within its rules by checking the text after it has changed, not before. create()
 * makes the field first and the pad second, because the pad is given a shared pointer to the
 * finished field. A pad key sets the text, the change arrives in textDidSet, and that cuts the
 * text where needed and switches the pad's OK and point keys to match.
 */
#include "src/common/KWBDataInputTextFeild.h"

#include <algorithm>

#include "platform/base/Bind.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"

// A keyboard types only what the pad has: digits and the point.
KWBDataInputTextFeild::KWBDataInputTextFeild(ui::Rect frame) : ui::TextField(frame) {
    setKeyboardType(KeyboardType::DecimalPad);
}

std::shared_ptr<KWBDataInputTextFeild> KWBDataInputTextFeild::create(ui::Rect frame) {
    auto field = std::make_shared<KWBDataInputTextFeild>(frame);
    field->initInputView();
    return field;
}

void KWBDataInputTextFeild::initInputView() {
    pad_ = KWBDataInputTextFeildInputView::create({0, 0, ui::Screen::width(), 200});
    // The field owns the pad, while the pad holds the field weakly, so the two do not keep each
    // other alive.
    pad_->setDataInputTextFeild(base::sharedFrom(this));
    setInputView(pad_);
    unitLB_ = ui::Label::create({frame().width() - 20, 0, 20, 45});
    unitLB_->setText("元");
    unitLB_->setHidden(true);
    addSubview(unitLB_);
}

bool KWBDataInputTextFeild::hasPointWithString(const std::string& text) {
    return text.find('.') != std::string::npos;
}

void KWBDataInputTextFeild::textDidSet(const std::string&) {
    // Cutting the text back sets it again, which runs this check again for the shorter text.
    const std::string t = text();
    const auto cps = ui::utf16::decode(t);
    const std::size_t n = cps.size();
    if (n > kMaxLength) {
        setText(ui::utf16::encode(std::vector<char32_t>(cps.begin(), cps.begin() + kMaxLength)));
        // The nested run has already set the keys and the unit for the shorter text, so nothing is
        // left to do here.
        return;
    }
    if (n > 0) {
        if (pad_) pad_->setSureButtonEnable(true);
        std::size_t point = n;
        for (std::size_t i = 0; i < n; ++i)
            if (cps[i] == U'.') {
                point = i;
                break;
            }
        if (point < n) {
            if (pad_) pad_->setPointNumberEnable(false);
            // The pad types no point first and no second point; a keyboard could.
            const bool strayPoint =
                point == 0 || std::find(cps.begin() + point + 1, cps.end(), U'.') != cps.end();
            // n - point counts the point and the places after it. With 2 places "1.234" gives 4,
            // which reaches 2 + 2, so the last character goes and "1.23" stays. "5." with 0 places
            // gives only 1, hence the extra test. ".5" loses one character per run until it is
            // empty.
            if (strayPoint || static_cast<long>(n - point) >= decimaldigits_ + 2 ||
                (decimaldigits_ == 0 && point == n - 1)) {
                setText(ui::utf16::encode(std::vector<char32_t>(cps.begin(), cps.end() - 1)));
                return;
            }
        } else if (pad_) {
            pad_->setPointNumberEnable(true);
        }
    } else if (pad_) {
        pad_->setSureButtonEnable(false);
        pad_->setPointNumberEnable(false);
    }
    if (unitLB_) unitLB_->setHidden(text().empty());
}
