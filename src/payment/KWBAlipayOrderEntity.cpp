/*
 * Stores the payment type as a number and, from 1 to 3, as text.
 */
#include "src/payment/KWBAlipayOrderEntity.h"

void KWBAlipayOrderEntity::setPaymentType(int paymentType) {
    paymentType_ = paymentType;
    if (paymentType >= 1 && paymentType <= 3) paymentTypeString = std::to_string(paymentType);
}
