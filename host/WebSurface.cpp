/*
 * Keeps the list of living surfaces, which constructor and destructor maintain, and finds a view's
 * surface in it.
 */
#include "host/WebSurface.h"

#include <algorithm>

namespace host {

namespace {
std::vector<WebSurface*>& surfaces() {
    static std::vector<WebSurface*> list;
    return list;
}
}  // namespace

WebSurface::WebSurface() {
    surfaces().push_back(this);
}

WebSurface::~WebSurface() {
    std::erase(surfaces(), this);
}

const std::vector<WebSurface*>& WebSurface::all() {
    return surfaces();
}

WebSurface* WebSurface::of(const ui::WebView& view) {
    const auto& list = surfaces();
    // Matches by address. A surface is listed before its derived part exists, so no lookup may run
    // during its construction.
    auto it = std::find_if(list.begin(), list.end(),
                           [&view](WebSurface* s) { return &s->webView() == &view; });
    return it == list.end() ? nullptr : *it;
}

}  // namespace host
