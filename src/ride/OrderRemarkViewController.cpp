/*
 * Keeps one text, the field's, which typing and the quick buttons both write, and hands it to the
 * bar only when the completion button is tapped. A text set by code goes through setFieldText,
 * which also renews the counter, while typing reaches the counter through the field's change
 * event. The quick choice lives in quickSelected, repaceRemarkStr and num, which have to change
 * together. Leaving the page in another way leaves the bar's remark as it was.
 */
#include "src/ride/OrderRemarkViewController.h"

#include <cmath>

#include "platform/base/Bind.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "src/ride/NavigationBarTextField.h"
#include "src/ride/TaxiAttachInfoView.h"

namespace {

const ui::Color kQuickBorder = ui::Color::rgb(0.792, 0.776, 0.749);
const ui::Color kQuickChosen = ui::Color::rgb(0.9804, 0.451, 0.0313);
const char* const kQuickTexts[] = {"路边等待", "打表来接", "帮忙送货",
                                   "带有小孩", "有行李箱", "行动不便"};

}  // namespace

// Set-up
// -------------------------------------------------------------------------------------------

void OrderRemarkViewController::viewDidLoad() {
    BaseChildViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // Makes the field and its counter label. setFieldText writes to both, so this has to come
    // before the stored remark is shown.
    initNavigationBar();
    if (!remark.empty()) setFieldText(remark);
    createRemark();
}

void OrderRemarkViewController::initNavigationBar() {
    remarkTextField = NavigationBarTextField::install(
        *this, std::weak_ptr<ui::TextFieldDelegate>(base::sharedFrom(this)), "添加备注信息",
        ui::View::create({0, 0, 10, 10}));
    remarkTextField->addTarget(
        ui::Control::Event::EditingChanged,
        base::bindWeak(this, &OrderRemarkViewController::textFieldDidChange));

    auto counterBox = ui::View::create({0, 0, 30, 30});
    counterBox->setBackgroundColor(ui::Color::red_());
    leftCharsLabel = ui::Label::create(counterBox->bounds());
    leftCharsLabel->setFont(ui::Font::system(12));
    leftCharsLabel->setTextAlignment(ui::TextAlignment::Center);
    leftCharsLabel->setText(std::to_string(kMaxLength));
    counterBox->addSubview(leftCharsLabel);
    remarkTextField->setRightView(counterBox);
    remarkTextField->setRightViewMode(ui::TextField::ViewMode::Always);

    completedButton = ui::Button::create(ui::Button::Type::Custom, {0, 0, 60, 40});
    completedButton->setTitle("完成");
    completedButton->setTitleColor(ui::Color::white());
    completedButton->titleLabel()->setFont(ui::Font::system(16));
    completedButton->setContentHorizontalAlignment(ui::Button::HorizontalAlignment::Right);
    completedButton->addTarget(
        ui::Control::Event::TouchUpInside,
        base::bindWeak(this, &OrderRemarkViewController::didClickedCompletedButton));
    navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-16), ui::BarButtonItem::withCustomView(completedButton)});
}

void OrderRemarkViewController::createRemark() {
    // A remark carried over from the bar marks no quick button, so the first quick tap replaces
    // it.
    quickSelected.fill(false);
    repaceRemarkStr.fill("");
    num = 0;

    const double W = ui::Screen::width();
    // The 60 is two side margins and two gaps of 15. On a width of 320, a is floor(86.67) = 86, so
    // the frame for i = 4 (row 1, column 1) starts at x 116, y 65.
    const double a = std::floor((W - 60) / 3);
    for (int i = 0; i < kQuickCount; ++i) {
        const double row = i / 3, column = i % 3;
        const double width = i == 0 ? a : (W - 60) / 3;
        auto frame = ui::View::create({15 + column * (a + 15), 15 + row * (35 + 15), width, 35});
        frame->setClipsToBounds(true);
        frame->layer().cornerRadius = 3;
        frame->setBackgroundColor(kQuickBorder);
        view()->addSubview(frame);

        // Inset by half a point, so the frame's background colour shows round the button as its
        // border.
        auto button = ui::Button::create(ui::Button::Type::System, {0.5, 0.5, a - 1, 34});
        button->setClipsToBounds(true);
        button->layer().cornerRadius = 3;
        button->setBackgroundColor(ui::Color::white());
        button->setTintColor(kQuickBorder);
        button->setTitle(kQuickTexts[i]);
        button->setTag(kQuickTagBase + i);
        button->addTarget(ui::Control::Event::TouchUpInside, this,
                          &OrderRemarkViewController::setupRemarkBtnClick);
        frame->addSubview(button);
        quickButtons[i] = button;
    }
}

// Disappearing
// -------------------------------------------------------------------------------------

void OrderRemarkViewController::viewWillDisappear(bool animated) {
    BaseChildViewController::viewWillDisappear(animated);
    if (remarkTextField) remarkTextField->resignFirstResponder();
}

// The user's actions
// -------------------------------------------------------------------------------

bool OrderRemarkViewController::textFieldShouldChangeCharacters(ui::TextField& field, std::size_t,
                                                                std::size_t,
                                                                const std::string& replacement) {
    // Deleting always works; a paste into a shorter text is taken whole.
    return replacement.empty() || ui::utf16::length(field.text()) < kMaxLength;
}

void OrderRemarkViewController::textFieldDidChange() {
    // Counted in UTF-16 units, the measure the length check uses too, and as a signed number, so
    // that a long paste can show a value below zero: 18 units used give -3.
    const auto used = static_cast<long>(ui::utf16::length(remarkTextField->text()));
    leftCharsLabel->setText(std::to_string(kMaxLength - used));
}

void OrderRemarkViewController::setFieldText(const std::string& text) {
    remarkTextField->setText(text);
    // Called directly so that the counter also follows a text set by code.
    textFieldDidChange();
}

// num is the number of true entries in quickSelected. Tapping a chosen button frees its place even
// when two are chosen; a third choice brings the alert and leaves the field alone. Choosing button
// 3 and then button 0 gives "路边等待,带有小孩", which is 9 units and leaves 6 on the counter.
void OrderRemarkViewController::setupRemarkBtnClick(ui::Button& sender) {
    const int k = sender.tag() - kQuickTagBase;
    if (k < 0 || k >= kQuickCount) return;
    if (quickSelected[k]) {
        --num;
        quickSelected[k] = false;
        sender.setBackgroundColor(ui::Color::white());
        sender.setTintColor(kQuickBorder);
        repaceRemarkStr[k].clear();
    } else if (num < 2) {
        ++num;
        quickSelected[k] = true;
        sender.setBackgroundColor(kQuickChosen);
        sender.setTintColor(ui::Color::white());
        repaceRemarkStr[k] = std::string(kQuickTexts[k]) + ",";
    } else {
        ui::AlertView::create("提示", "最多只能选择两项", {}, "确定")->show();
        return;
    }
    // Built anew from the slots, where an unchosen one is empty, so typed text is dropped and
    // undoing the last choice empties the field.
    std::string joined;
    for (const auto& part : repaceRemarkStr) joined += part;
    // Without the comma after the last one.
    if (!joined.empty()) joined.pop_back();
    setFieldText(joined);
}

void OrderRemarkViewController::didClickedCompletedButton() {
    remark = remarkTextField->text();
    // An empty text is handed over too and removes the bar's remark. If the bar is gone, the page
    // just closes.
    if (auto bar = orgin.lock()) bar->setCurrentRemark(remark);
    if (auto nav = navigationController()) nav->popViewController(true);
}
