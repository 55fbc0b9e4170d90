#pragma once

#include <string>

namespace host {

struct WebModuleApi;

// Qt's web engine, loaded with the first web view: it costs memory and start-up time that
// screens without a web page should not pay. Installs the web views' engine factory; the module
// lies in lib/taxi-passenger/ beside the program's bin/ folder. Without it, pages are blank and
// the log says why.
class WebModule {
  public:
    WebModule();
    ~WebModule();
    WebModule(const WebModule&) = delete;
    WebModule& operator=(const WebModule&) = delete;

    static std::string modulePath();
    bool isLoaded() const { return api_ != nullptr; }

  private:
    const WebModuleApi* load();

    const WebModuleApi* api_ = nullptr;
    bool failed_ = false;
};

}  // namespace host
