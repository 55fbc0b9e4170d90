/*
 * Lays titles out as wrapped rows of buttons and keeps the chosen titles in step with the buttons'
 * selected flags. setDataArray rebuilds the buttons and empties the choice; a tap then runs
 * clickButtonAction, which flips one button, gathers the whole choice again and hands it to the
 * delegate. A button and its title are tied only by the index held in the button's tag, so both
 * methods must use the same offset.
 */
#include "src/trip/EvaluateCheckBoxView.h"

#include "platform/base/Bind.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "src/trip/EvaluateCheckBoxViewDelegate.h"

namespace {
constexpr double kPointsPerCharacter = 16;
constexpr double kGap = 10;
const ui::Color kChosenBackground = ui::Color::rgb(1, 0.5, 0);
}  // namespace

EvaluateCheckBoxView::EvaluateCheckBoxView(ui::Rect frame) : ui::ScrollView(frame) {
    setShowsVerticalScrollIndicator(true);
}

void EvaluateCheckBoxView::setDataArray(std::vector<std::string> titles) {
    dataArray_ = std::move(titles);
    evaluateContentArray_.clear();
    // Walks a copy, because removing a view changes the list that subviews() stands for.
    for (const auto& s : std::vector<std::shared_ptr<ui::View>>(subviews()))
        s->removeFromSuperview();

    const double available = ui::Screen::width() - 30;
    double x = 0, y = 0;
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        auto button = ui::Button::create(ui::Button::Type::Custom);
        button->setTitle(dataArray_[i]);
        button->titleLabel()->setFont(ui::Font::system(14));
        button->setTitleColor(ui::Color::grayColor());
        button->setTag(kFirstTagTag + static_cast<int>(i));
        button->layer().borderColor = ui::Color::grayColor();
        button->layer().borderWidth = 0.5;
        button->layer().cornerRadius = 3;
        button->setClipsToBounds(true);
        button->addTarget(ui::Control::Event::TouchUpInside, this,
                          &EvaluateCheckBoxView::clickButtonAction);
        // The width is reckoned, not measured: a title of 4 UTF-16 units gets 64 points, and the
        // next tag starts at 74.
        const double width =
            static_cast<double>(ui::utf16::length(dataArray_[i])) * kPointsPerCharacter;
        // On a 375-point screen 345 are available. With 64-point tags the fifth would end at 296 +
        // 64 = 360, so it opens the row at y = 35.
        if (x + width > available) {
            x = 0;
            y += kRowStep;
        }
        button->setFrame({x, y, width, kTagHeight});
        x += width + kGap;
        addSubview(button);
    }
    setContentSize({available, y + kRowStep});
}

void EvaluateCheckBoxView::clickButtonAction(ui::Button& button) {
    button.setSelected(!button.isSelected());
    if (button.isSelected()) {
        button.setBackgroundColor(kChosenBackground);
        button.setTitleColor(ui::Color::white());
    } else {
        button.setBackgroundColor(ui::Color::white());
        button.setTitleColor(ui::Color::grayColor());
    }
    // Gathered again by index instead of adding the tapped title, which keeps display order
    // whatever the order of taps.
    evaluateContentArray_.clear();
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        auto tagButton =
            std::dynamic_pointer_cast<ui::Button>(viewWithTag(kFirstTagTag + static_cast<int>(i)));
        if (tagButton && tagButton->isSelected()) evaluateContentArray_.push_back(dataArray_[i]);
    }
    // Only taps report. setDataArray empties the choice silently, so an owner with its own copy
    // must clear it itself.
    if (auto delegate = ecDelegate_.lock())
        delegate->evaluateContentView(*this, evaluateContentArray_);
}
