#pragma once

#include <string>

#include "platform/ui/WebView.h"

// A web page's alert() and confirm() as native alerts titled "提示", for every web view of
// the app. A confirmation waits for the passenger's answer by turning the main run loop.
// As desktop browsers do, no page can hold the passenger with its dialogs:
// - a page has one dialog on the screen at a time; its alerts meanwhile wait their turn, a few
//   of them, and the rest are logged and dropped;
// - after a few dialogs in a row (each within a short time of the one before it closed) the
//   page's further dialogs are not shown until the app or the passenger asks for a page (a tap
//   on a link, back, the page opened anew), whatever the page loads by itself meanwhile: alerts
//   are logged and counted, confirmations answered "no";
// - a page's dialogs close (a confirmation answered "no") when its view leaves the window, and
//   a page that is not in the window shows none.
class WebViewJavaScriptAlert {
  public:
    // Waiting alerts a page may have, besides the one shown.
    static constexpr std::size_t kMaxWaiting = 3;
    // Dialogs in a row that a page may show; the next is held back.
    static constexpr int kMaxInARow = 4;
    // Seconds (on the run loop's clock) after a dialog of the page closed within which its next
    // dialog counts as one in a row.
    static constexpr double kInARowSeconds = 10;

    static void install();
    static void runAlert(ui::WebView& webView, const std::string& message);
    static bool runConfirm(ui::WebView& webView, const std::string& message);
    // The page's view left the window: its dialogs close.
    static void pageGone(ui::WebView& webView);
    // The answer of the confirmation shown last (one value for the whole app).
    static bool lastAnswer();
};
