#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "host/FrameDamage.h"
#include "host/ViewPainter.h"

namespace ui {
class Window;
class TextField;
}  // namespace ui

namespace host {

// The desktop window over the app's window: paints the view tree (375 x 667 points at the
// window's scale) and turns the mouse, the wheel and the keyboard into the app's touches,
// scrolls and typing. It repaints when the tree changed, and then only where it changed (the
// views that changed, came, went or moved, animations included); it runs a frame clock only
// while something animates: a still screen costs nothing.
class HostWindow : public QWidget {
    Q_OBJECT
  public:
    // `window` gives the app's window of the moment (the application's main window).
    using WindowSource = std::function<std::shared_ptr<ui::Window>()>;

    HostWindow(WindowSource window, double scale, QWidget* parent = nullptr);
    ~HostWindow() override;

    double scale() const { return scale_; }
    ViewPainter& painter() { return painter_; }
    // The picture shown now (also what a screenshot of the window is).
    QImage renderFrame();
    // Paints now if anything changed; true when it did.
    bool refresh();
    // Signalled after each paint (the start-up benchmark waits for the first).
    int framesPainted() const { return frames_; }
    // The pixels the last paint painted again (of the frame's picture, at the window's scale).
    const QRegion& lastRepainted() const { return lastRepainted_; }
    // The frame as painted so far, the unchanged parts kept from earlier paints.
    QImage shownFrame() const;
    // How many views the comparisons of the tree looked at so far.
    std::uint64_t viewsCompared() const { return damage_.viewsCompared(); }
    // Whether the frame clock runs (only while something animates).
    bool frameClockRunning() const { return frameTimer_.isActive(); }
    // Shows the window, no longer minimized, above the others and with the keyboard (a later
    // start of the program asks for it).
    void bringToFront();

  signals:
    void framePainted();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    std::shared_ptr<ui::TextField> focusedField() const;
    void sendTouch(int phase, const QPointF& position);
    // Compares the tree as it is now with the last frame compared; what differs waits for the
    // paint, which shows the tree as it was at this moment. True when anything differed.
    bool compareNow(ui::Window& window);
    // Between the frame's pixels and the widget's coordinates.
    QRegion toWidget(const QRegion& pixels) const;
    QRegion toPixels(const QRegion& widget) const;
    // Qt's image of the window's pixels, when frames can be painted straight into it.
    QImage* windowBuffer() const;
    // Runs `paint` (into an image, never on the widget) on the thread of Qt's pool and waits
    // for it.
    static void paintOnPoolThread(const std::function<void()>& paint);
    // Places the real web pages over their web views, and hides those that are not to be seen.
    void syncWebViews();

    WindowSource window_;
    double scale_;
    ViewPainter painter_;
    FrameDamage damage_{painter_};
    QRegion lastRepainted_;
    QTimer frameTimer_;
    QImage frame_;  // the last frame painted, where Qt's window buffer cannot be painted into
    // The last comparison: the change counter and the animations' moment then, and the pixels
    // that differed and are not painted yet.
    std::uint64_t comparedChange_ = ~std::uint64_t{0};
    std::optional<double> moment_;
    QRegion pending_;
    bool pressed_ = false;
    int frames_ = 0;
    std::atomic<bool> refreshQueued_{false};
};

}  // namespace host
