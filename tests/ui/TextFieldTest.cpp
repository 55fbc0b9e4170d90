/*
 * Drives a text field through simulated typing, deletion, return and loss of focus, and checks
 * what its delegate is asked and told. The delegate logs its calls in order and turns down edits
 * that would make the text too long, so the log, the text and the count of change events can be
 * compared.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

// Limits the field to 11 UTF-16 units, as a phone-number field does.
struct LimitDelegate : ui::TextFieldDelegate {
    std::vector<std::string> calls;
    bool textFieldShouldBeginEditing(ui::TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(ui::TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldChangeCharacters(ui::TextField& f, std::size_t loc, std::size_t len,
                                         const std::string& repl) override {
        calls.push_back("change " + std::to_string(loc) + "," + std::to_string(len) + " " + repl);
        // Works out the length after the edit, in UTF-16 units: with 11 units present, inserting
        // one gives 11 - 0 + 1 = 12 and is refused.
        return ui::utf16::length(f.text()) - len + ui::utf16::length(repl) <= 11;
    }
    bool textFieldShouldReturn(ui::TextField&) override {
        calls.push_back("return");
        return true;
    }
    void textFieldDidEndEditing(ui::TextField&) override { calls.push_back("didEnd"); }
};

class TextFieldTest : public test::UiTest {};

TEST_F(TextFieldTest, TypingGoesThroughTheDelegateWithUtf16Ranges) {
    auto field = ui::TextField::create({10, 100, 200, 40});
    window->addSubview(field);
    auto d = std::make_shared<LimitDelegate>();
    field->setDelegate(d);
    int changes = 0;
    field->addTarget(ui::Control::Event::EditingChanged, [&](ui::Control&) { ++changes; });
    ASSERT_TRUE(test::type(field, "中1"));
    EXPECT_EQ(field->text(), "中1");
    EXPECT_EQ(d->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 中",
                                                  "change 1,0 1"}));
    // The field already holds 2 units, so nine of these twelve digits fit and three are refused;
    // refused ones raise no EditingChanged, hence 2 + 9 = 11 changes.
    test::type(field, "234567890123");
    EXPECT_EQ(ui::utf16::length(field->text()), 11u);
    EXPECT_EQ(changes, 11);
    field->deleteBackward();
    // Deleting is an edit with an empty replacement, here the unit at offset 10, so the logged
    // entry ends in a space.
    EXPECT_EQ(d->calls.back(), "change 10,1 ");
    field->pressReturn();
    window->endEditing(true);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(d->calls.back(), "didEnd");
}

TEST_F(TextFieldTest, RemovingTheFocusedFieldEndsEditing) {
    auto field = ui::TextField::create({10, 100, 200, 40});
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
}

}  // namespace
