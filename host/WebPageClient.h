#pragma once

#include <string>

namespace host {

// What a real web page reports to the app's side of a web view. Texts are UTF-8.
class WebPageClient {
  public:
    enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, Other };

    virtual ~WebPageClient() = default;

    // Asked before every navigation with the address as the page wrote it; false stops it.
    virtual bool shouldStartLoad(const std::string& url, Navigation kind) = 0;
    virtual void didStartLoad() {}
    virtual void didProgress(double /*fraction*/) {}
    virtual void didFinishLoad() {}
    virtual void didFailLoad(const std::string& /*error*/) {}
    virtual void didChangeTitle(const std::string& /*title*/) {}
    // The page's alert() and confirm(); confirm() waits for the answer.
    virtual void runAlert(const std::string& message) = 0;
    virtual bool runConfirm(const std::string& message) = 0;
};

}  // namespace host
