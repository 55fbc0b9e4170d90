// The money field as the passenger types into it, with its own key pad and with a keyboard.
// Input bytes below 0x20 are keys of the pad (0 to 9 the digits, 10 the point, 11 delete); a
// run of other bytes is text typed on the keyboard, which the host passes on as the field's
// keyboard type allows. Whatever is typed, the field holds an
// amount: digits, then at most one point and two places, 18 characters at most, and its keys
// and unit follow the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "src/common/KWBDataInputTextFeild.h"

namespace {

bool isAmountBeingTyped(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == text.size()) return true;
    if (i == 0 || text[i] != '.') return false;
    const std::size_t places = text.size() - i - 1;
    return places <= 2 && text.find_first_not_of("0123456789", i + 1) == std::string::npos;
}

void tap(const std::shared_ptr<KWBDataInputTextFeild>& field, int tag) {
    auto key = std::dynamic_pointer_cast<ui::Button>(field->keyPad()->viewWithTag(tag));
    if (key && key->isEnabled()) key->sendActions(ui::Control::Event::TouchUpInside);
}

void check(const KWBDataInputTextFeild& field) {
    const std::string& text = field.text();
    if (text.size() > KWBDataInputTextFeild::kMaxLength || !isAmountBeingTyped(text)) std::abort();
    const auto pad = field.keyPad();
    const auto point = std::dynamic_pointer_cast<ui::Control>(pad->viewWithTag(109));
    if (pad->sureButton()->isEnabled() == text.empty()) std::abort();
    if (point->isEnabled() != (!text.empty() && text.find('.') == std::string::npos)) std::abort();
    if (field.unitLB()->isHidden() != text.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto field = KWBDataInputTextFeild::create({10, 0, 300, 45});
    field->setDecimaldigits(2);  // as the payment page has it
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t op = data[i];
        if (op < 0x20) {
            if (op <= 9) tap(field, op == 0 ? 110 : 99 + op);
            if (op == 10) tap(field, 109);
            if (op == 11)
                field->keyPad()->deleteButton()->sendActions(ui::Control::Event::TouchUpInside);
            ++i;
        } else {
            std::size_t end = i;
            while (end < size && data[end] >= 0x20) ++end;
            // What the host hands the field: a key at a time, or (a run that starts with a
            // space) a word committed by an input method at once.
            const std::string typed(reinterpret_cast<const char*>(data) + i, end - i);
            const std::string keys = ui::TextField::keysOf(field->keyboardType(), typed);
            if (typed.front() == ' ') {
                if (!keys.empty()) field->insertText(keys);
            } else {
                for (const char key : keys) field->insertText(std::string(1, key));
            }
            i = end;
        }
        check(*field);
    }
    return 0;
}
