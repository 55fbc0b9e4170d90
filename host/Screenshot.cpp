/*
 * Lays a view out and paints it into an image, which can then be written as a PNG; the controller
 * overloads go through the view ones.
 */
#include "host/Screenshot.h"

#include <QDir>
#include <QFileInfo>

#include "host/ViewPainter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace host {

QImage Screenshot::render(ui::View& view, double scale) {
    view.layoutIfNeeded();
    ViewPainter painter;
    // A negative scale falls back to the screen's too.
    return painter.render(view, scale > 0 ? scale : ui::Screen::scale());
}

QImage Screenshot::render(ui::ViewController& screen, double scale) {
    auto view = screen.view();
    // Sized before the layout in render(); a view that already has a size keeps it.
    if (view->frame().isEmpty()) view->setFrame(ui::Screen::bounds());
    return render(*view, scale);
}

bool Screenshot::save(const QImage& image, const std::string& path) {
    const QString file = QString::fromStdString(path);
    // A folder that cannot be made shows as a failed save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, "PNG");
}

bool Screenshot::renderToPng(ui::View& view, const std::string& path, double scale) {
    return save(render(view, scale), path);
}

bool Screenshot::renderToPng(ui::ViewController& screen, const std::string& path, double scale) {
    return save(render(screen, scale), path);
}

}  // namespace host
