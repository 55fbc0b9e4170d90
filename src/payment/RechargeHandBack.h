#pragma once

#include <optional>
#include <string>

// What the server's top-up page hands back to the app by going to an address with "#?" and
// "&"-separated pairs: the amount (the first value) and its gift (the last value when there are
// two or more). A value is the text after its pair's last "=", or the whole pair.
class RechargeHandBack {
  public:
    double money = 0;
    double giftmoney = 0;

    // The hand-back an address carries, if it carries one at all (nullopt: a plain load).
    // A hand-back whose amount is not a number above 0 with at most two decimals gives a
    // hand-back of 0 (refused); a gift that is missing or not such a number reads as 0.
    static std::optional<RechargeHandBack> of(const std::string& address);
};
