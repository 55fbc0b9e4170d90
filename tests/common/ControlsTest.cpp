#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "src/common/CustomButton.h"
#include "src/common/ImageWithColor.h"
#include "src/common/KWBDataInputTextFeild.h"
#include "src/common/RateView.h"
#include "src/common/Star.h"
#include "src/common/WebViewJavaScriptAlert.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

class ControlsTest : public test::UiTest {};

TEST_F(ControlsTest, CustomButtonArrangements) {
    struct Case {
        ui::Rect frame;
        int direction;
        ui::Rect image, title;
        ui::TextAlignment alignment = ui::Label::create()->textAlignment();
    };
    const auto right = ui::TextAlignment::Right, centre = ui::TextAlignment::Center;
    for (const Case& c :
         std::vector<Case>{{{0, 0, 100, 40}, 0, {60, 0, 40, 40}, {0, 0, 55, 40}, right},
                           {{0, 0, 100, 40}, 1, {0, 0, 40, 40}, {45, 0, 55, 40}},
                           {{0, 0, 60, 100}, 2, {0, 0, 60, 75}, {0, 80, 60, 20}, centre},
                           {{0, 0, 60, 40}, 2, {0, 0, 60, 17.5}, {0, 22.5, 60, 17.5}, centre},
                           {{0, 0, 60, 40}, 3, {0, 22.5, 60, 17.5}, {0, 0, 60, 17.5}, centre},
                           {{0, 0, 60, 40}, 7, {0, 0, 60, 40}, {0, 0, 60, 40}}}) {
        auto b = CustomButton::create(c.frame, c.direction);
        EXPECT_EQ(b->iv()->frame(), c.image) << c.direction;
        EXPECT_EQ(b->lbl()->frame(), c.title) << c.direction;
        EXPECT_EQ(b->lbl()->textAlignment(), c.alignment) << c.direction;
    }
}

TEST_F(ControlsTest, ImageWithColorIsOnePixel) {
    auto img = imageWithColor(ui::Color::rgb(0.133, 0.659, 0.173));
    EXPECT_EQ(img->size(), (ui::Size{1, 1}));
    EXPECT_NEAR(img->pixelAt(0, 0).green, 0.659, 0.5 / 255);
}

struct RatingLog : RateViewDelegate {
    std::vector<float> ratings;
    void rateViewDidUpdateRating(RateView&, float r) override { ratings.push_back(r); }
};

TEST_F(ControlsTest, StarRatingsFromTouchesStayWithinTheStars) {
    auto rate = RateView::create();
    rate->setStarCount(5);
    rate->setStarSize(30);
    rate->setPadding(20);
    rate->setStep(1);
    rate->setCanRate(true);
    auto log = std::make_shared<RatingLog>();
    rate->setDelegate(log);
    window->addSubview(rate);
    EXPECT_EQ(rate->frame().size, (ui::Size{230, 30}));
    EXPECT_EQ(rate->viewWithTag(10004)->frame().x(), 150);
    struct Case {
        double x;
        float rating;
    };
    // 230 is the last star's right edge: it used to give 6 stars.
    for (const Case& c : std::vector<Case>{{10, 1}, {40, 2}, {55, 2}, {229, 5}, {229.99, 5}}) {
        test::tapAt(rate, {c.x, 15});
        EXPECT_EQ(rate->rating(), c.rating) << c.x;
    }
    const auto before = log->ratings.size();
    window->sendTouch(ui::Touch::Phase::Began, {100, 15});
    window->sendTouch(ui::Touch::Phase::Moved, {230, 15});
    EXPECT_EQ(log->ratings.size(), before + 2);  // every move is reported
    EXPECT_EQ(rate->rating(), 5);
    window->sendTouch(ui::Touch::Phase::Moved, {400, 15});
    EXPECT_EQ(rate->rating(), 5);
    window->sendTouch(ui::Touch::Phase::Ended, {-5, 15});
    EXPECT_EQ(rate->rating(), 0);
    rate->setStep(0);
    test::tapAt(rate, {229.9, 15});
    EXPECT_LE(rate->rating(), 5);

    rate->setCanRate(false);
    const auto heard = log->ratings.size();
    test::tapAt(rate, {10, 15});
    EXPECT_EQ(log->ratings.size(), heard);

    rate->setRating(2.5f);
    auto star = [&](int i) { return std::static_pointer_cast<Star>(rate->viewWithTag(10001 + i)); };
    EXPECT_EQ(star(1)->currentValue(), 1);
    EXPECT_EQ(star(2)->currentValue(), 0.5);
    EXPECT_EQ(star(3)->currentValue(), 0);
    EXPECT_EQ(log->ratings.back(), 2.5f);
    rate->setStep(1.7f);
    EXPECT_EQ(rate->step(), 1);
    rate->setStep(-0.3f);
    EXPECT_EQ(rate->step(), 0);
}

TEST_F(ControlsTest, FillModeTwoColoursTheBottom) {
    auto star = Star::starWithColor(ui::Color::gray(0.8), ui::Color::rgb(1, 0.6, 0), {0, 0}, 40);
    star->setFillMode(2);
    star->setCurrentValue(0.25);
    const auto& ops = star->displayList();
    const ui::DrawOp* fill = nullptr;
    for (const auto& op : ops)
        if (op.kind == ui::DrawOp::Kind::Stroke && op.lineWidth == 80) fill = &op;
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->path.elements[0].point, (ui::Point{20, 40}));
    EXPECT_EQ(fill->path.elements[1].point, (ui::Point{20, 30}));
}

class MoneyFieldTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        field = KWBDataInputTextFeild::create({0, 100, 300, 45});
        window->addSubview(field);
    }
    void press(const std::string& keys) {
        auto pad = field->keyPad();
        for (char k : keys) {
            const int tag = k == '.' ? 109 : k == '0' ? 110 : 100 + (k - '1');
            auto key = std::static_pointer_cast<ui::Button>(pad->viewWithTag(tag));
            if (key->isEnabled()) key->sendActions(ui::Control::Event::TouchUpInside);
        }
    }
    std::shared_ptr<KWBDataInputTextFeild> field;
};

TEST_F(MoneyFieldTest, TypingKeepsAValidAmount) {
    struct Case {
        long digits;
        std::string keys, text;
    };
    for (const Case& c : std::vector<Case>{{2, "12.345", "12.34"},
                                           {0, "5.", "5"},  // no places: the point goes at once
                                           {-1, "1.23456", "1.23456"},
                                           {2, "007", "007"},
                                           {2, "..1", "1"},  // no point before a digit
                                           {2, "1234567890123456789", "123456789012345678"}}) {
        field->setText("");
        field->setDecimaldigits(c.digits);
        press(c.keys);
        EXPECT_EQ(field->text(), c.text) << c.keys;
    }
    EXPECT_EQ(field->decimaldigits(), 2);
}

TEST_F(MoneyFieldTest, AKeyboardTypesNoMoreThanThePad) {
    // The host's keyboard gives the field only the keys of a decimal pad, one at a time.
    EXPECT_EQ(field->keyboardType(), ui::TextField::KeyboardType::DecimalPad);
    field->setDecimaldigits(2);
    struct Case {
        std::string keys, text;
    };
    for (const Case& c : std::vector<Case>{{"1.2.", "1.2"},
                                           {".5", "5"},  // no point first
                                           {"12..3", "12.3"},
                                           {"0.5.1", "0.51"},
                                           {"1.234", "1.23"}}) {
        field->setText("");
        for (char k : c.keys) field->insertText(std::string(1, k));
        EXPECT_EQ(field->text(), c.text) << c.keys;
    }
}

TEST_F(MoneyFieldTest, KeysAndUnitFollowTheText) {
    auto pad = field->keyPad();
    auto point = std::static_pointer_cast<ui::Button>(pad->viewWithTag(109));
    EXPECT_FALSE(pad->sureButton()->isEnabled());
    EXPECT_EQ(pad->sureButton()->alpha(), 0.6);
    press("7");
    EXPECT_TRUE(pad->sureButton()->isEnabled());
    EXPECT_TRUE(point->isEnabled());
    EXPECT_FALSE(field->unitLB()->isHidden());
    press(".");
    EXPECT_FALSE(point->isEnabled());
    field->setText("7");
    pad->deleteButton()->sendActions(ui::Control::Event::TouchUpInside);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->unitLB()->isHidden());
    EXPECT_FALSE(pad->sureButton()->isEnabled());
}

TEST_F(MoneyFieldTest, KeysAreAQuarterOfTheScreen) {
    ui::Screen::setSize({320, 568});
    auto narrow = KWBDataInputTextFeild::create({0, 0, 300, 45});
    auto pad = narrow->keyPad();
    auto hide = std::static_pointer_cast<ui::Button>(pad->viewWithTag(111));
    EXPECT_EQ(hide->frame(), (ui::Rect{160, 150, 80, 50}));
    EXPECT_EQ(hide->imageEdgeInsets().left, 18);
    EXPECT_EQ(pad->deleteButton()->imageEdgeInsets().right, 25);
}

class ScriptDialogTest : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        WebViewJavaScriptAlert::install();
    }
    void TearDown() override {
        ui::WebView::setScriptDialogs({});
        UiTest::TearDown();
    }
    // Taps the visible alert's button from inside the page's wait, as the passenger would.
    // A negative index closes the alert in code, with no button tapped.
    void answerNextConfirmWith(int index) {
        loop->post([index] {
            auto alerts = ui::AlertView::visibleAlerts();
            ASSERT_FALSE(alerts.empty());
            auto alert = alerts.back();
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
            if (index < 0) return alert->dismissWithClickedButtonIndex(1, false);
            alert->layoutIfNeeded();
            EXPECT_TRUE(test::tap(alert->buttonAtIndex(index)));
        });
    }
};

TEST_F(ScriptDialogTest, ConfirmReturnsThePassengersAnswerThroughTheNestedLoop) {
    auto web = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(web);
    auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    answerNextConfirmWith(1);
    EXPECT_TRUE(engine->scriptConfirm("确认支付？"));
    answerNextConfirmWith(0);
    EXPECT_FALSE(engine->scriptConfirm("确认支付？"));
    // Each confirmation starts from "no", whatever the one before was answered.
    answerNextConfirmWith(1);
    EXPECT_TRUE(engine->scriptConfirm("确认支付？"));
    answerNextConfirmWith(-1);
    EXPECT_FALSE(engine->scriptConfirm("确认支付？"));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // A while later (four dialogs in a row are as many as a page may show).
    advance(WebViewJavaScriptAlert::kInARowSeconds);
    engine->scriptAlert("已完成");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    auto alert = ui::AlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    test::tap(alert->buttonAtIndex(0));
}

// A page that alerts in a loop cannot hold the passenger: its alerts wait their turn, a few of
// them, and after a few in a row its dialogs are held back (confirm() answers "no") until it
// loads again. Another page's alerts are not held back by it; the log is not flooded either.
TEST_F(ScriptDialogTest, APagesAlertsWaitTheirTurnAndALoopOfThemEnds) {
    std::vector<std::string> logged;
    base::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    auto engineOf = [this](const ui::WebViewPtr& web) {
        window->addSubview(web);
        return std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    };
    auto shown = [] {
        std::vector<std::string> messages;
        for (const auto& alert : ui::AlertView::visibleAlerts())
            messages.push_back(alert->message());
        return messages;
    };
    auto answer = [] {
        auto alert = ui::AlertView::visibleAlerts().front();
        alert->layoutIfNeeded();
        return test::tap(alert->buttonAtIndex(0));
    };
    ui::ScriptedWebEngine::addPage("http://pages.test/loop", {"loop", "", nullptr});
    auto looping = ui::WebView::create({0, 0, 375, 600});
    auto other = ui::WebView::create({0, 0, 375, 600});
    auto page = engineOf(looping);
    for (int i = 0; i < 300; ++i) page->scriptAlert("第" + std::to_string(i) + "次");
    // One at a time, in order, as many as may come in a row.
    for (int i = 0; i < WebViewJavaScriptAlert::kMaxInARow; ++i) {
        EXPECT_EQ(shown(), std::vector<std::string>{"第" + std::to_string(i) + "次"});
        ASSERT_TRUE(answer());
    }
    EXPECT_EQ(shown(), std::vector<std::string>{});
    // Held back, a confirmation too; another page is not.
    page->scriptAlert("再来");
    EXPECT_FALSE(page->scriptConfirm("确定吗？"));
    engineOf(other)->scriptAlert("另一页");
    EXPECT_EQ(shown(), std::vector<std::string>{"另一页"});
    ASSERT_TRUE(answer());
    // Long after, still held back until the page loads again.
    advance(60);
    page->scriptAlert("还在");
    EXPECT_EQ(shown(), std::vector<std::string>{});
    looping->loadRequest("http://pages.test/loop");
    settle();
    page->scriptAlert("新的一页");
    EXPECT_EQ(shown(), std::vector<std::string>{"新的一页"});
    ASSERT_TRUE(answer());
    base::Log::setSink({});
    std::size_t dialogLines = 0;
    bool counted = false;
    for (const auto& line : logged) {
        dialogLines += line.find("web page") != std::string::npos;
        counted = counted || line.find("299") != std::string::npos;
    }
    EXPECT_TRUE(counted);
    EXPECT_LE(dialogLines, 4u);
}

// A page's dialogs held back stay held whatever the page loads by itself; a page the app or the
// passenger asks for (a tap on a link, back, the app's reload) lets it show dialogs again.
TEST_F(ScriptDialogTest, OnlyAPageTheAppOrThePassengerAsksForLetsDialogsShowAgain) {
    ui::ScriptedWebEngine::addPage("http://pages.test/a", {"a", "", nullptr});
    ui::ScriptedWebEngine::addPage("http://pages.test/b", {"b", "", nullptr});
    auto web = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(web);
    auto page = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    web->loadRequest("http://pages.test/a");
    settle();
    // Alerts in a row, each answered at once, until the page's are held back.
    auto alertUntilHeld = [&] {
        for (int i = 0; i <= WebViewJavaScriptAlert::kMaxInARow; ++i) {
            page->scriptAlert("第" + std::to_string(i) + "次");
            for (const auto& alert : ui::AlertView::visibleAlerts()) {
                alert->layoutIfNeeded();
                test::tap(alert->buttonAtIndex(0));
            }
        }
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        bool showsAgain;
    };
    const Case cases[] = {
        {"the page goes to another address", [&] { page->scriptNavigate("http://pages.test/b"); },
         false},
        {"the page loads its own address", [&] { page->scriptNavigate(web->currentURL()); }, false},
        {"the passenger taps a link", [&] { page->clickLink("http://pages.test/a"); }, true},
        {"the passenger goes back", [&] { web->goBack(); }, true},
        {"the app reloads the page", [&] { web->reload(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alertUntilHeld();
        ASSERT_TRUE(ui::AlertView::visibleAlerts().empty());
        c.act();
        settle();
        page->scriptAlert("之后");
        EXPECT_EQ(ui::AlertView::visibleAlerts().size(), c.showsAgain ? 1u : 0u);
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
}

// Two confirmations on screen at once (another page asks while the first waits): each returns
// its own answer. The one underneath, closed with its page, answers "no" even though the one on
// top was answered "确定".
TEST_F(ScriptDialogTest, NestedConfirmationsEachReturnTheirOwnAnswer) {
    auto first = ui::WebView::create({0, 0, 375, 600});
    auto second = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(first);
    window->addSubview(second);
    bool nestedAnswer = false;
    loop->post([&] {
        answerNextConfirmWith(1);
        nestedAnswer =
            std::dynamic_pointer_cast<ui::ScriptedWebEngine>(second->engine())->scriptConfirm("二");
        loop->post([&] { first->removeFromSuperview(); });
    });
    EXPECT_FALSE(
        std::dynamic_pointer_cast<ui::ScriptedWebEngine>(first->engine())->scriptConfirm("一"));
    EXPECT_TRUE(nestedAnswer);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// A page's dialogs go when its view leaves the window: a confirmation answers "no", waiting
// alerts never show, and the page shows none while it is away.
TEST_F(ScriptDialogTest, APagesDialogsGoWithItsView) {
    auto web = ui::WebView::create({0, 0, 375, 600});
    window->addSubview(web);
    auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    engine->scriptAlert("一");
    engine->scriptAlert("二");
    loop->post([&] { web->removeFromSuperview(); });
    EXPECT_FALSE(engine->scriptConfirm("确定吗？"));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    engine->scriptAlert("三");
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    window->addSubview(web);
    engine->scriptAlert("四");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "四");
}

}  // namespace
