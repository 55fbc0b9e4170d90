#pragma once

#include <string>

#include "platform/ui/WebView.h"

// A web page's alert() and confirm() as native alerts titled "提示", for every web view of
// the app. A confirmation waits for the passenger's answer by turning the main run loop. A page
// has at most one alert on the screen; its alerts while that one is shown are logged and dropped.
class WebViewJavaScriptAlert {
  public:
    static void install();
    static void runAlert(ui::WebView& webView, const std::string& message);
    static bool runConfirm(ui::WebView& webView, const std::string& message);
    // The answer of the confirmation shown last (one value for the whole app).
    static bool lastAnswer();
};
