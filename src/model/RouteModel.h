#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A planned driving route.
class RouteModel {
  public:
    std::int64_t rAllDistance = 0;               // metres
    std::int64_t rAllDuration = 0;               // seconds
    std::vector<std::string> rInstructionArray;  // the step instructions
};
