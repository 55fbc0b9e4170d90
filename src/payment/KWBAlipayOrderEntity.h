#pragma once

#include <optional>
#include <string>

// One Alipay payment as a caller asks for it. A field without a value is left out of the order.
class KWBAlipayOrderEntity {
  public:
    std::optional<std::string> tradeNumber;         // the merchant's trade number
    std::optional<std::string> productName;         // the subject Alipay shows
    std::optional<std::string> productDescription;  // the body: the caller's pass-back text
    std::optional<std::string> amount;              // yuan, as "25.30"
    std::optional<std::string> paymentTypeString;

    int paymentType() const { return paymentType_; }
    // 1, 2 and 3 also set paymentTypeString to "1", "2", "3"; other values leave it as it is.
    void setPaymentType(int paymentType);

  private:
    int paymentType_ = 0;
};
