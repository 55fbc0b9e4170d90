#pragma once

#include <string>

// The merchant's trade number of one payment attempt: the local date and time to the second,
// a count of the attempts of this run and six random digits (26 characters). Payment services
// refuse a trade number twice, so every attempt, also a second one within a second or after a
// failure, gets its own.
class TradeNumber {
  public:
    static std::string next();
};
