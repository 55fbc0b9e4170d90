#pragma once

#include <string>
#include <vector>

namespace sdk {

// Stand-in for the page-view analytics client: screens report the start and end of each page
// view under a page name (empty when the screen has none). Each report is written to the log
// and kept in memory, where tests read it; nothing leaves the device.
class Analytics {
  public:
    struct PageEvent {
        enum class Kind { Begin, End };
        Kind kind;
        std::string pageName;
        bool operator==(const PageEvent&) const = default;
    };

    static void startWithAppkey(const std::string& appKey);
    static const std::string& appKey();
    static void beginLogPageView(const std::string& pageName);
    static void endLogPageView(const std::string& pageName);

    static std::vector<PageEvent> pageEvents();
    static void clear();
};

}  // namespace sdk
