/*
 * Reads the hour and minute from the source last set, or from the system clock while that is
 * empty.
 */
#include "platform/base/LocalTime.h"

#include <ctime>

namespace base {
namespace {

std::function<TimeOfDay()>& source() {
    // Built on first use, so other files' static initializers can already reach it.
    static std::function<TimeOfDay()> s;
    return s;
}

}  // namespace

TimeOfDay LocalTime::now() {
    if (source()) return source()();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_hour, local.tm_min};
}

void LocalTime::setSource(std::function<TimeOfDay()> s) {
    source() = std::move(s);
}

}  // namespace base
