/*
 * Drives the car class selector through real taps and checks what it shows and what it tells its
 * delegate. The fixture puts a selector in the test window and lets layout settle, so the tests
 * can read frames and tap buttons straight away. A recording delegate keeps the reported indexes
 * in order, which lets a test tell a missing report from a repeated one.
 */
#include <gtest/gtest.h>

#include "src/ride/JNVIPCarTypeSelectView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

struct ClassListener : JNVIPCarTypeSelectViewDelegate {
    std::vector<long> chosen;
    int rules = 0;
    void JNVIPCarTypeSelectViewDidSelectVIPCarType(JNVIPCarTypeSelectView&, long index) override {
        chosen.push_back(index);
    }
    void JNVIPCarTypeSelectViewDidClickedPrivacyButton(JNVIPCarTypeSelectView&) override {
        ++rules;
    }
};

class VIPClassSelectorTest : public test::UiTest {
  protected:
    void SetUp() override {
        test::UiTest::SetUp();
        // The title passed here does not reach the buttons: the first test expects the three
        // built-in classes instead.
        selector = JNVIPCarTypeSelectView::initWithTitles({"x"}, {});
        selector->setFrame({0, 400, 375, 106});
        selector->delegate = listener;
        window->addSubview(selector);
        settle();
    }
    std::string marked() const {
        std::string s;
        for (int i = 0; i < 3; ++i) s += selector->classButton(i)->isSelected() ? "x" : "-";
        return s;
    }

    std::shared_ptr<ClassListener> listener = std::make_shared<ClassListener>();
    std::shared_ptr<JNVIPCarTypeSelectView> selector;
};

TEST_F(VIPClassSelectorTest, OffersItsOwnThreeClassesWithTheFirstChosen) {
    EXPECT_EQ(selector->titles, (std::vector<std::string>{"普通型", "商务型", "豪华型"}));
    EXPECT_EQ(marked(), "x--");
    EXPECT_EQ(selector->selectedIndex(), 0);
    EXPECT_EQ(selector->priceLabel()->text(), "估价中...");
    EXPECT_EQ(selector->classButton(0)->currentTitleColor(), ui::Color::rgb(0.278, 0.608, 0.141));
    // At a width of 375, 40 points go to spacing and the three classes share the rest: 335 / 3 is
    // about 111.67, hence the tolerance.
    EXPECT_NEAR(selector->classButton(1)->frame().width(), (375 - 40) / 3.0, 1e-9);
    EXPECT_TRUE(listener->chosen.empty());
}

TEST_F(VIPClassSelectorTest, ChoosingMarksOneClassAndReportsOnlyChanges) {
    ASSERT_TRUE(test::tap(selector->classButton(2)));
    EXPECT_EQ(marked(), "--x");
    EXPECT_EQ(selector->classButton(0)->tintColor(), ui::Color::gray(0.529));
    EXPECT_EQ(selector->classButton(2)->tintColor(), ui::Color::rgb(0.278, 0.608, 0.141));
    // A second tap on the class already chosen must add no report, so the list stays at a single
    // 2.
    ASSERT_TRUE(test::tap(selector->classButton(2)));
    EXPECT_EQ(listener->chosen, (std::vector<long>{2}));
    ASSERT_TRUE(test::tap(selector->privacyButton()));
    EXPECT_EQ(listener->rules, 1);
}

TEST_F(VIPClassSelectorTest, ThePriceLineShowsTheAmountInGreenUntilTheNextChoice) {
    struct Case {
        float price;
        std::string text, amount;
    };
    for (const Case& c :
         std::vector<Case>{{35.5f, "约35.50元", "35.50"}, {0, "约0.00元", "0.00"}}) {
        selector->setPrice(c.price);
        auto label = selector->priceLabel();
        EXPECT_EQ(label->text(), c.text);
        ASSERT_EQ(label->runs().size(), 3u);
        EXPECT_EQ(label->runs()[1].location, 1u);
        // Locations and lengths count characters: the leading sign is one character, so the amount
        // starts at 1. Its digits and point are ASCII, so the byte size equals the character
        // count, 5 for "35.50".
        EXPECT_EQ(label->runs()[1].length, c.amount.size());
        EXPECT_EQ(label->runs()[1].color, ui::Color::rgb(0.133, 0.659, 0.173));
        EXPECT_EQ(label->runs()[2].color, ui::Color::gray(0.22));
        EXPECT_EQ(label->font().size, 14);
        settle();
        EXPECT_GE(label->frame().width(), label->intrinsicContentSize().width) << "not cut off";
    }
    ASSERT_TRUE(test::tap(selector->classButton(1)));
    EXPECT_EQ(selector->priceLabel()->text(), "估价中...");
}

}  // namespace
