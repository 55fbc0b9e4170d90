#pragma once

#include <QImage>
#include <vector>

class QWidget;

namespace ui {
class WebView;
}

namespace host {

// What the window needs of a real page shown over one of the app's web views, whichever engine
// draws it: the widget to place, its zoom, and a picture to paint while something covers it.
// Every surface is listed while it lives.
class WebSurface {
  public:
    WebSurface();
    virtual ~WebSurface();
    WebSurface(const WebSurface&) = delete;
    WebSurface& operator=(const WebSurface&) = delete;

    static const std::vector<WebSurface*>& all();
    // The surface of `view`, if a real page stands behind it.
    static WebSurface* of(const ui::WebView& view);

    virtual ui::WebView& webView() const = 0;
    // The widget that shows the page (null once the engine went).
    virtual QWidget* widget() const = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    // A picture of the page, taken when it is covered (an alert above it) and painted instead.
    virtual const QImage& snapshot() const = 0;
    virtual void takeSnapshot() = 0;
    virtual void clearSnapshot() = 0;
};

}  // namespace host
