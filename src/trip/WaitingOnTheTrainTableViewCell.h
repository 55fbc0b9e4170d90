#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class DriverHasSingleEntity;
class RateView;

// The driver card: avatar, name with licence plate, phone, a read-only rating, the order count
// and a button that dials the driver. Shown by the driver, payment and payment result screens.
class WaitingOnTheTrainTableViewCell : public ui::TableViewCell {
  public:
    explicit WaitingOnTheTrainTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<WaitingOnTheTrainTableViewCell> create(
        const std::string& reuseIdentifier);

    const std::shared_ptr<DriverHasSingleEntity>& driver() const { return driver_; }
    void setDriver(std::shared_ptr<DriverHasSingleEntity> driver);
    bool shouldHideSeparatorLine() const { return shouldHideSeparatorLine_; }
    void setShouldHideSeparatorLine(bool hide);

    // Whether a number from the server may be handed to the phone: digits, "+" and "-" only,
    // 3 to 20 characters. Anything else could make "tel://" open something other than a call.
    static bool isDialablePhoneNumber(const std::string& phone);

    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<RateView> rateView;
    std::shared_ptr<ui::Label> countLabel;
    std::shared_ptr<ui::Button> callButton;
    std::shared_ptr<ui::View> vsep;

  private:
    void initViews();
    void didClickedCallButton();

    std::shared_ptr<DriverHasSingleEntity> driver_;
    bool shouldHideSeparatorLine_ = false;
};
