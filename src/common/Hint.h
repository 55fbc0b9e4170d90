#pragma once

#include <memory>
#include <string>

#include "platform/ui/ProgressHUD.h"

// How screens show results, failures and waits: a busy indicator over a view, a text toast near
// the bottom of the window that hides itself after 2 seconds, and a small box in a view
// (KWBAlertHUDView). showHint drops empty texts and the network-failure texts, so a poll that
// keeps failing shows nothing; they go to the log instead.
class Hint {
  public:
    static constexpr double kToastSeconds = 2.0;

    static std::shared_ptr<ui::ProgressHUD> showHudInView(const std::shared_ptr<ui::View>& view,
                                                          const std::string& hint);
    // The filtered toast; gives the toast shown (null when dropped).
    static std::shared_ptr<ui::ProgressHUD> showHint(const std::string& hint);
    // The toast for the failure of a request that the passenger asked for (a call, a payment, a
    // cancel): every text but the empty one is shown, the network-failure texts too, since a tap
    // that seems to do nothing leaves the passenger guessing.
    static std::shared_ptr<ui::ProgressHUD> showFailureOfAction(const std::string& hint);
    // The toast moved down by `yOffset` (up when negative), unfiltered.
    static std::shared_ptr<ui::ProgressHUD> showHint(const std::string& hint, float yOffset);
    static void showAlertHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint);
    // Whether showHint drops the text.
    static bool isDropped(const std::string& hint);
};
