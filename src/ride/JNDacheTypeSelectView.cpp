/*
 * Lays out a dot button and a label for each title, then moves one larger image view to the chosen
 * dot. The factory builds the items before it chooses, because choosing finds the dot by its tag.
 * A tap turns the button's tag back into an index, moves the mark and then tells the delegate;
 * setSelectedIndex() called from code moves the mark without telling it. selectedIndex_ stays -1
 * until a choice succeeds.
 */
#include "src/ride/JNDacheTypeSelectView.h"

#include "platform/base/Bind.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using Attr = ui::ConstraintMaker::Attr;

JNDacheTypeSelectView::JNDacheTypeSelectView(std::vector<std::string> titles,
                                             std::vector<std::string> iconNames)
    : ui::View(ui::Rect{}), titles_(std::move(titles)), iconNames_(std::move(iconNames)) {}

std::shared_ptr<JNDacheTypeSelectView> JNDacheTypeSelectView::initWithTitles(
    std::vector<std::string> titles, std::vector<std::string> iconNames) {
    auto view = std::make_shared<JNDacheTypeSelectView>(std::move(titles), std::move(iconNames));
    view->buildItems();
    // The second item is the starting choice. With fewer than two titles the range check refuses
    // it and nothing is chosen.
    view->setSelectedIndex(1);
    return view;
}

void JNDacheTypeSelectView::buildItems() {
    auto border = ui::View::create();
    border->setBackgroundColor(ui::Color::lightGray());
    addSubview(border);
    border->makeConstraints([](ui::ConstraintMaker& make) {
        make.left().top().right().equalToSuperview();
        make.height().equalTo(0.5);
    });

    const double screenWidth = ui::Screen::width();
    const auto n = static_cast<double>(titles_.size());
    const double length = separatorLength_;
    // Width from the first dot image to the last. A dot is 16 wide: the 26-point button less an
    // inset of 5 on both sides. Three titles at 80 give 3 * 16 + 80 * 2 = 208.
    const double total = n * 16 + length * (n - 1);

    std::shared_ptr<ui::Button> previous;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        auto button = ui::Button::create();
        if (previous) {
            // The line runs from the edge of one dot image to the edge of the next.
            auto line = ui::View::create();
            line->setBackgroundColor(ui::Color::gray(0.886));
            addSubview(line);
            line->makeConstraints([&](ui::ConstraintMaker& make) {
                make.left().equalTo(previous, Attr::Right).offset(-5);
                make.centerY().equalTo(previous);
                make.width().equalTo(length);
                make.height().equalTo(0.5);
            });
        }
        button->setTag(kButtonTagBase + static_cast<int>(i));
        button->setImage(ui::Image::named("dian"));
        button->setImageEdgeInsets({5, 5, 5, 5});
        button->addTarget(ui::Control::Event::TouchUpInside, this,
                          &JNDacheTypeSelectView::didSelectedTypeBySender);
        addSubview(button);
        button->makeConstraints([&](ui::ConstraintMaker& make) {
            make.top().equalToSuperview().offset(6);
            make.size(26, 26);
            if (previous) {
                // Takes off the two facing insets, so that the gap between the images equals
                // length: 5 + 70 + 5 = 80.
                make.left().equalTo(previous, Attr::Right).offset(length - 10);
            } else {
                // The extra 10 covers the outer insets. At 375 wide with a total of 208 the button
                // starts at 78.5 and its dot at 83.5, which leaves 83.5 on the right as well.
                make.left().equalToSuperview().offset((screenWidth - total - 10) / 2);
            }
        });

        auto label = ui::Label::create();
        label->setTag(kLabelTagBase + static_cast<int>(i));
        label->setFont(ui::Font::system(14));
        label->setTextColor(ui::Color::gray(0.639));
        label->setText(titles_[i]);
        addSubview(label);
        label->makeConstraints([&](ui::ConstraintMaker& make) {
            make.centerX().equalTo(button);
            make.bottom().equalToSuperview().offset(-16);
        });
        previous = button;
    }

    // Added after the dots so that it lies over them. Without titles there is no first button and
    // it gets no constraints.
    currentTypeImageView_ = ui::ImageView::create();
    addSubview(currentTypeImageView_);
    if (auto first = viewWithTag(kButtonTagBase)) {
        currentTypeImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
            make.size(28, 28);
            make.center().equalTo(first);
        });
    }
}

void JNDacheTypeSelectView::setSelectedIndex(long index) {
    if (index == selectedIndex_) return;
    // Only the selector's own items can be chosen.
    if (index < 0 || index >= static_cast<long>(titles_.size())) return;
    auto button = viewWithTag(kButtonTagBase + static_cast<int>(index));
    if (!button) return;
    // The constraints change outside the animation; the layout pass inside it makes the mark
    // slide.
    currentTypeImageView_->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.size(28, 28);
        make.center().equalTo(button);
    });
    const std::string icon =
        static_cast<std::size_t>(index) < iconNames_.size() ? iconNames_[index] : std::string();
    ui::Animation::animate(0.2, [&] {
        currentTypeImageView_->setImage(ui::Image::named(icon));
        layoutIfNeeded();
    });
    selectedIndex_ = index;
}

void JNDacheTypeSelectView::didSelectedTypeBySender(ui::View& sender) {
    if (!dynamic_cast<ui::Button*>(&sender)) return;
    const long index = sender.tag() - kButtonTagBase;
    setSelectedIndex(index);
    // Told after the move, so selectedIndex() already gives the tapped item if it is a valid one.
    if (auto d = delegate.lock()) d->jnDacheTypeSelectView(*this, index);
}
