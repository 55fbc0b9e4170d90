#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A speaker icon and a speech bubble holding one text of any number of lines; the label never
// grows beyond the bubble.
class WaitingOnMessageTableViewCell : public ui::TableViewCell {
  public:
    static constexpr double kBubbleHeight = 49;

    explicit WaitingOnMessageTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<WaitingOnMessageTableViewCell> create(
        const std::string& reuseIdentifier);

    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);

    void layoutSubviews() override;

    std::shared_ptr<ui::Button> speakButton;
    std::shared_ptr<ui::ImageView> messageBorderImageView;
    std::shared_ptr<ui::Label> messageLabel;

  private:
    void initViews();

    std::string message_;
};
