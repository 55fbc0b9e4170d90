#pragma once

#include <string>

// The merchant's trade number of one top-up attempt: the seconds since 1970, then the count of
// this run's attempts (3 digits) and 6 random digits; 19 digits in all, which a server may keep
// as a 64-bit integer (until the seconds pass 9223372036, in 2262). Payment services refuse a
// trade number twice, so every attempt, also a second one within a second or after a failure,
// gets its own.
class TradeNumber {
  public:
    static std::string next();
};
