#pragma once

#include <string>

#include "src/model/NumberValue.h"

// The running fare of a started trip that is not a taxi.
class VIPCarJiJiaEntity {
  public:
    std::string money;     // the fare so far, yuan
    std::string nmoney;    // the distance part
    std::string tmoney;    // the time part
    std::string dictance;  // kilometres driven
    std::string time;      // time driven
    NumberValue et;        // not 0 once the trip has ended
};
