#pragma once

#include <memory>

namespace ui {
class WebEngine;
class WebView;
}  // namespace ui

namespace host {

// What the web module (the part of the host built on Qt's web engine, loaded with the first
// page) offers the program. Plain function pointers: the two sides are built apart.
struct WebModuleApi {
    // A real page for the view.
    std::shared_ptr<ui::WebEngine> (*createEngine)(ui::WebView& view);
    // Deletes every page, then the profile; called once, before the application object goes.
    void (*stop)();
};

}  // namespace host

// The module's one entry: starts the engine's profile (its link schemes registered first).
extern "C" const host::WebModuleApi* taxi_web_module_start();
