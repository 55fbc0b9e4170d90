#pragma once

#include <functional>

namespace base {

// The hour and minute of the device's local wall-clock time. Screens that offer times from
// "now" on read it here; tests put a source of their own in place.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
};

class LocalTime {
  public:
    static TimeOfDay now();
    // Replaces the device clock (an empty function restores it).
    static void setSource(std::function<TimeOfDay()> source);
};

}  // namespace base
