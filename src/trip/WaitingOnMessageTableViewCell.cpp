/*
 * Lays out a message row by hand from the size of its content view. create builds the subviews
 * once, setMessage changes the text and asks for a new layout, and layoutSubviews then derives the
 * bubble from the speaker's frame and the label from the bubble's, in that order.
 */
#include "src/trip/WaitingOnMessageTableViewCell.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

WaitingOnMessageTableViewCell::WaitingOnMessageTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {}

std::shared_ptr<WaitingOnMessageTableViewCell> WaitingOnMessageTableViewCell::create(
    const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WaitingOnMessageTableViewCell>(reuseIdentifier);
    // setMessage and layoutSubviews use the subviews unchecked, so a cell has to come from create
    // and not straight from the constructor.
    cell->initViews();
    return cell;
}

void WaitingOnMessageTableViewCell::initViews() {
    auto content = contentView();

    // The speaker is only decoration: tapping it does nothing.
    speakButton = ui::Button::create(ui::Button::Type::Custom);
    speakButton->setImage(ui::Image::named("speak_button_icon"));
    content->addSubview(speakButton);

    auto border = ui::Image::named("message_border");
    messageBorderImageView =
        ui::ImageView::withImage(border ? border->stretchableWithCaps(30, 0) : border);
    content->addSubview(messageBorderImageView);

    messageLabel = ui::Label::create();
    // Zero lifts the line limit, so a long message wraps.
    messageLabel->setNumberOfLines(0);
    messageLabel->setFont(ui::Font::system(13));
    content->addSubview(messageLabel);
}

void WaitingOnMessageTableViewCell::setMessage(const std::string& message) {
    message_ = message;
    messageLabel->setText(message);
    setNeedsLayout();
}

void WaitingOnMessageTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // In a row 72 high the speaker starts at y = 27.25 and ends at x = 40, which puts the bubble's
    // left edge at 43.
    speakButton->setFrame({20, (content.height() - 17.5) / 2, 20, 17.5});
    const double bubbleLeft = speakButton->frame().maxX() + 3;
    // With a content width of 320 the bubble is 320 - 20 - 43 = 257 wide. While the cell still has
    // no width the result would be negative, so it is held at 0.
    messageBorderImageView->setFrame({bubbleLeft, (content.height() - kBubbleHeight) / 2,
                                      std::max(0.0, content.width() - 20 - bubbleLeft),
                                      kBubbleHeight});
    // The label fits its text but stays within the bubble: at most its width less 20 and its
    // height less 10, from 10 in and 5 down.
    const ui::Rect bubble = messageBorderImageView->frame();
    const double maxWidth = std::max(0.0, bubble.width() - 20);
    const double maxHeight = std::max(0.0, bubble.height() - 10);
    // The fitted size may exceed the size offered, so both sides are capped again below. For a
    // bubble of 257 x 49 the limit is 237 x 39.
    const ui::Size fit = messageLabel->sizeThatFits({maxWidth, maxHeight});
    messageLabel->setFrame({bubble.x() + 10, bubble.y() + 5, std::min(fit.width, maxWidth),
                            std::min(fit.height, maxHeight)});
}
