#pragma once

#include <string>

// One line of the payment summary.
class PaymentEntity {
  public:
    std::string payICon;  // an image of the application package
    std::string payment;  // the line's text
};
