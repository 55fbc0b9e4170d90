#pragma once

#include <memory>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace test {

// The log's budget spent, as a hostile server's pushes (each different, each long) spend it,
// for as long as this lives: the log runs on a clock of its own that stands still, so the
// budget is not filled again and a plain line is left out. Made after the test's log sink.
class LogFlood {
  public:
    LogFlood() {
        base::Log::setClock(clock_);
        const std::string push(4000, 'p');
        for (std::size_t i = 0; i * push.size() <= base::Log::kBurstBytes; ++i)
            base::log("push ", i, ": ", push);
    }
    ~LogFlood() { base::Log::setClock(nullptr); }
    LogFlood(const LogFlood&) = delete;
    LogFlood& operator=(const LogFlood&) = delete;

  private:
    std::shared_ptr<base::VirtualClock> clock_ = std::make_shared<base::VirtualClock>();
};

}  // namespace test
