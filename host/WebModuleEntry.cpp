// The web module's entry (built into taxi-web.so only).
#include "host/HostWebEngine.h"
#include "host/WebModuleApi.h"
#include "host/WebProfile.h"

namespace {

host::WebProfile* profile = nullptr;

std::shared_ptr<ui::WebEngine> createEngine(ui::WebView& view) {
    if (!profile) return nullptr;
    return std::make_shared<host::HostWebEngine>(*profile, view);
}

void stop() {
    delete profile;  // deletes what is left of its pages first
    profile = nullptr;
}

constexpr host::WebModuleApi kApi{&createEngine, &stop};

}  // namespace

extern "C" __attribute__((visibility("default"))) const host::WebModuleApi*
taxi_web_module_start() {
    host::WebProfile::registerLinkSchemes();
    if (!profile) profile = new host::WebProfile();
    return &kApi;
}
