#pragma once

#include <memory>
#include <optional>
#include <string>

class LikeMoneyModel;

// One row of the payment page's payment or discount section.
class PayTypeSelectModel {
  public:
    std::string name;  // for a payment row also the key of the channel
    std::string imageName;
    std::optional<std::string> captionString;
    std::optional<long long> faceValue;  // a discount row's value, fen
    bool isSelected = false;
    std::shared_ptr<LikeMoneyModel> object;  // the voucher of a voucher row
};
