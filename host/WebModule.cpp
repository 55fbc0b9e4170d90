#include "host/WebModule.h"

#include <dlfcn.h>

#include "host/WebModuleApi.h"
#include "platform/base/AppFolders.h"
#include "platform/base/Log.h"
#include "platform/ui/WebView.h"

namespace host {

WebModule::WebModule() {
    ui::WebView::setEngineFactory([this](ui::WebView& view) -> std::shared_ptr<ui::WebEngine> {
        const WebModuleApi* api = load();
        return api ? api->createEngine(view) : nullptr;
    });
}

WebModule::~WebModule() {
    ui::WebView::setEngineFactory({});
    // The module stays loaded: Qt's web engine cannot be unloaded.
    if (api_) api_->stop();
}

std::string WebModule::modulePath() {
    const auto bin = base::AppFolders::executableDirectory();
    return (bin.parent_path() / "lib" / base::AppFolders::kName / "taxi-web.so").string();
}

const WebModuleApi* WebModule::load() {
    if (api_ || failed_) return api_;
    const std::string path = modulePath();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Start = const WebModuleApi* (*)();
    auto start =
        handle ? reinterpret_cast<Start>(::dlsym(handle, "taxi_web_module_start")) : nullptr;
    api_ = start ? start() : nullptr;
    if (!api_) {
        failed_ = true;
        const char* why = ::dlerror();
        base::log("web pages cannot be shown: ", why ? why : ("no web module at " + path));
    }
    return api_;
}

}  // namespace host
