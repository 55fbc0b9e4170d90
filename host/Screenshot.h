#pragma once

#include <QImage>
#include <string>

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace host {

// Pictures of the app's screens without a window on the desktop, for tests and for looking at
// every screen after a test run. Everything is laid out first, as before a frame is shown.
class Screenshot {
  public:
    // `scale` 0: the screen's scale.
    static QImage render(ui::View& view, double scale = 0);
    // A screen that is not in a window gets the screen's size first.
    static QImage render(ui::ViewController& screen, double scale = 0);

    // Writes a PNG, making the folders it needs; false when it could not.
    static bool save(const QImage& image, const std::string& path);
    static bool renderToPng(ui::View& view, const std::string& path, double scale = 0);
    static bool renderToPng(ui::ViewController& screen, const std::string& path, double scale = 0);
};

}  // namespace host
