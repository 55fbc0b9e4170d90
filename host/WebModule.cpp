/*
 * Puts off loading the web module until a web view first asks for an engine, and stops it on
 * destruction.
 */
#include "host/WebModule.h"

#include "host/HostModule.h"
#include "host/WebModuleApi.h"
#include "platform/ui/WebView.h"

namespace host {

WebModule::WebModule() {
    ui::WebView::setEngineFactory([this](ui::WebView& view) -> std::shared_ptr<ui::WebEngine> {
        const WebModuleApi* api = load();
        return api ? api->createEngine(view) : nullptr;
    });
}

WebModule::~WebModule() {
    // The factory captures this object, so it must not outlive it.
    ui::WebView::setEngineFactory({});
    // The module stays loaded: Qt's web engine cannot be unloaded.
    if (api_) api_->stop();
}

std::string WebModule::modulePath() {
    return HostModule::pathOf("taxi-web.so");
}

const WebModuleApi* WebModule::load() {
    // A failed load is not tried again: later views get null at once.
    if (api_ || failed_) return api_;
    api_ = HostModule::start<WebModuleApi>(modulePath(), "taxi_web_module_start",
                                           "web pages cannot be shown");
    failed_ = !api_;
    return api_;
}

}  // namespace host
