/*
 * Gives the steady clock's reading as fractional seconds, for measuring intervals.
 */
#include "platform/base/Clock.h"

#include <chrono>

namespace base {

double SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace base
