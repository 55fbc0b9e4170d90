#include "host/HostWindow.h"

#include <QBackingStore>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>

#include "host/WebSurface.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace host {

namespace {

// A wheel notch moves the content as far as a short drag would.
constexpr double kPointsPerNotch = 40;
// The frame clock's beat while something animates (about 60 frames a second).
constexpr int kFrameMs = 16;

// The region with every box scaled by `factor`, rounded outwards.
QRegion scaled(const QRegion& region, double factor) {
    if (factor == 1) return region;
    QRegion out;
    for (const QRect& r : region)
        out += QRectF(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor)
                   .toAlignedRect();
    return out;
}

bool effectivelyVisible(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    return true;
}

// Where the view is drawn now in window points: its frames as animations show them, so a page
// slides with its screen.
ui::Rect shownRectInWindow(const ui::View& view) {
    ui::Point origin{0, 0};
    for (const ui::View* v = &view; v && v->superview(); v = v->superview().get()) {
        const ui::Rect frame = v->presentationFrame();
        const ui::Rect parentBounds = v->superview()->bounds();
        origin = origin + ui::Point{frame.x() - parentBounds.x(), frame.y() - parentBounds.y()};
    }
    return {origin, view.presentationFrame().size};
}

// Whether anything drawn after the view (a HUD, a hint, an alert, another screen) lies over it:
// the real page is a widget above all the painting, so it must step aside then.
bool covered(const ui::View& view, const ui::Window& window) {
    const ui::Rect shown = shownRectInWindow(view);
    for (const ui::View* v = &view; v && v != &window; v = v->superview().get()) {
        auto parent = v->superview();
        if (!parent) break;
        const auto& siblings = parent->subviews();
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [v](const auto& s) { return s.get() == v; });
        for (++it; it < siblings.end(); ++it)
            if (!(*it)->isHidden() && (*it)->alpha() >= 0.01 &&
                shownRectInWindow(**it).intersects(shown))
                return true;
    }
    return false;
}

}  // namespace

HostWindow::HostWindow(WindowSource window, double scale, QWidget* parent)
    : QWidget(parent), window_(std::move(window)), scale_(scale) {
    setFixedSize(int(std::lround(ui::Screen::width() * scale_)),
                 int(std::lround(ui::Screen::height() * scale_)));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Frames are painted on the pool's thread (paintOnPoolThread): it is kept for good.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { refresh(); });
    // A still window sleeps: a change to the tree asks for one refresh (many changes in a row, one
    // refresh), and the frame clock runs only while something animates. While it runs, its next
    // beat shows the change: a view redrawn between beats (the waiting screen's rings) costs no
    // frame of its own.
    ui::View::setChangeObserver([this] {
        if (frameTimer_.isActive() || refreshQueued_.exchange(true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refreshQueued_ = false;
                refresh();
            },
            Qt::QueuedConnection);
    });
    // A covered page is painted from its last picture.
    painter_.setExternalContent([](ui::View& view) -> const QImage* {
        auto* web = dynamic_cast<ui::WebView*>(&view);
        WebSurface* surface = web ? WebSurface::of(*web) : nullptr;
        return surface && !surface->snapshot().isNull() ? &surface->snapshot() : nullptr;
    });
    // The first look, and whatever changed before the window existed.
    QMetaObject::invokeMethod(this, &HostWindow::refresh, Qt::QueuedConnection);
}

HostWindow::~HostWindow() {
    ui::View::setChangeObserver({});
}

void HostWindow::bringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HostWindow::syncWebViews() {
    auto window = window_ ? window_() : nullptr;
    for (WebSurface* surface : WebSurface::all()) {
        QWidget* widget = surface->widget();
        if (!widget) continue;
        ui::WebView& view = surface->webView();
        const bool shown = window && view.window() == window.get() && effectivelyVisible(view);
        if (shown && !covered(view, *window)) {
            if (widget->parentWidget() != this) widget->setParent(this);
            // A page sliding with its screen takes no clicks, as the window's own views take none.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents, window->isInTransition());
            const ui::Rect frame = shownRectInWindow(view);
            const QRect geometry = QRectF(frame.x() * scale_, frame.y() * scale_,
                                          frame.width() * scale_, frame.height() * scale_)
                                       .toAlignedRect();
            if (widget->geometry() != geometry) widget->setGeometry(geometry);
            // The page is laid out 375 CSS pixels wide, as on the phone.
            if (surface->zoomFactor() != scale_) surface->setZoomFactor(scale_);
            if (!widget->isVisible()) {
                widget->show();
                surface->clearSnapshot();
            }
        } else if (widget->isVisible()) {
            if (shown) surface->takeSnapshot();
            widget->hide();
            update();
        }
    }
}

bool HostWindow::refresh() {
    syncWebViews();
    // A still tree that did not change since it was compared looks the same.
    if (ui::View::changeCounter() == comparedChange_ && !damage_.animating() && moment_)
        return false;
    auto window = window_ ? window_() : nullptr;
    if (!window) {
        update();
        return true;
    }
    if (!compareNow(*window)) return false;
    update(toWidget(pending_));
    return true;
}

bool HostWindow::compareNow(ui::Window& window) {
    const ui::Animation::HeldTime frameTime;
    moment_ = ui::Animation::now();
    window.layoutIfNeeded();
    const QRegion damage = damage_.compare(window, scale_ * devicePixelRatioF());
    // Checked up to here: what the layout changed is in the comparison.
    comparedChange_ = ui::View::changeCounter();
    // Animations move views without counting a change: while something animates, and once
    // after it ended (its final state), the tree is compared at every beat of the frame clock.
    if (!damage_.animating())
        frameTimer_.stop();
    else if (!frameTimer_.isActive())
        frameTimer_.start();
    pending_ += damage;
    return !damage.isEmpty();
}

// Qt's raster engine hands every fill taller than about a hundred lines to its pool's threads
// and waits for them, unless it already runs on one of them. For this window's small repaints
// the hand-offs cost far more than the fills (the waiting screen's rings: 14 ms a step on the
// window's thread, 1 ms on the pool's), so a frame is painted on the pool's thread, one hand-off
// a frame. The window's thread waits meanwhile: the tree is not touched by both at once.
//
// The pool's thread is kept for good (by default it ends after 30 idle seconds): the text it laid
// out draws with font faces that Qt closes when the thread ends, and a new thread would make every
// text of the screen anew.
void HostWindow::paintOnPoolThread(const std::function<void()>& paint) {
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        paint();
        done.release();
    });
    done.acquire();
}

QRegion HostWindow::toWidget(const QRegion& pixels) const {
    return scaled(pixels, 1 / devicePixelRatioF());
}

QRegion HostWindow::toPixels(const QRegion& widget) const {
    return scaled(widget, devicePixelRatioF());
}

QImage HostWindow::renderFrame() {
    auto window = window_ ? window_() : nullptr;
    const double pixels = scale_ * devicePixelRatioF();
    if (!window) {
        QImage blank(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        return blank;
    }
    window->layoutIfNeeded();
    return painter_.render(*window, pixels);
}

QImage* HostWindow::windowBuffer() const {
    QBackingStore* store = isWindow() ? backingStore() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QSize pixels = QSizeF(size() * devicePixelRatioF()).toSize();
    if (!ViewPainter::isPaintableFormat(image->format()) || image->size() != pixels) return nullptr;
    // The frame's picture may be a pixel larger or smaller than the buffer (the window's size is
    // rounded to whole points before the pixel ratio, the picture's after): painted into its own
    // image then, and drawn onto the window.
    auto window = window_ ? window_() : nullptr;
    if (window && ViewPainter::pictureSize(*window, scale_ * devicePixelRatioF()) != pixels)
        return nullptr;
    return image;
}

QImage HostWindow::shownFrame() const {
    const QImage* buffer = windowBuffer();
    if (!buffer) return frame_;
    QImage shown = buffer->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(1);
    return shown;
}

void HostWindow::paintEvent(QPaintEvent* event) {
    // A picture of the widget asked for (grab, render) goes where Qt redirects this paint, not
    // into the window's buffer: a whole frame, drawn there, and the window's own frames (with
    // what they still owe the screen) are left as they are.
    if (QPaintDevice* device = redirected(nullptr);
        sharedPainter() ||
        (device && !(backingStore() && device == backingStore()->paintDevice()))) {
        QImage picture = renderFrame();
        picture.setDevicePixelRatio(devicePixelRatioF());
        QPainter(this).drawImage(QPointF(0, 0), picture);
        return;
    }
    auto window = window_ ? window_() : nullptr;
    // Frames go straight into Qt's buffer of the window when it is an image (X11, Wayland,
    // offscreen): no frame of our own to fill, fault in and copy over. Else into frame_, drawn
    // onto the window after.
    QImage* buffer = windowBuffer();
    QImage direct;
    if (buffer) {
        direct = QImage(buffer->bits(), buffer->width(), buffer->height(), buffer->bytesPerLine(),
                        buffer->format());
        ViewPainter::prepareTarget(direct);
        frame_ = QImage();  // were it needed again, it starts afresh
    }
    QImage& target = buffer ? direct : frame_;
    if (window) {
        window->layoutIfNeeded();
        // A change since the last comparison (a timer's, between two beats) is compared now;
        // otherwise the frame shows the tree at the moment it was compared, with what differed
        // then.
        if (ui::View::changeCounter() != comparedChange_ || !moment_) compareNow(*window);
        const ui::Animation::HeldTime frameTime(*moment_);
        const double pixels = scale_ * devicePixelRatioF();
        // What changed, and what Qt asks for (the first show, an expose). Qt's buffer gets what
        // this paint shows (the rest of the change comes with the next); our own frame is kept
        // up to date with all of it.
        const QRegion asked = toPixels(event->region());
        const QRegion wanted = buffer ? asked : asked + pending_;
        const auto paint = [&] {
            lastRepainted_ =
                painter_.renderRegion(target, *window, pixels, wanted, &damage_.subtrees());
        };
        // The first frame, a whole one, is painted here: Qt keeps its fonts a thread, and this
        // thread has them from laying out the first screen's text. Its full-window fills (the
        // background, the launch picture) are handed to the pool from here in pieces while this
        // thread waits: for that one frame the pool may use every core, not its one thread.
        if (frames_ == 0) {
            QThreadPool* pool = QThreadPool::globalInstance();
            const int kept = pool->maxThreadCount();
            pool->setMaxThreadCount(std::max(kept, QThread::idealThreadCount()));
            paint();
            pool->setMaxThreadCount(kept);
        } else
            paintOnPoolThread(paint);
        pending_ -= lastRepainted_;
        // What changed after the update was asked for may lie outside what this paint shows.
        const QRegion beyond = toWidget(buffer ? pending_ : lastRepainted_) - event->region();
        if (!beyond.isEmpty()) update(beyond);
    } else {
        damage_.forget();
        moment_.reset();
        pending_ = QRegion();
        if (buffer)
            target.fill(Qt::white);
        else
            frame_ = renderFrame();
        lastRepainted_ = QRegion(target.rect());
    }
    if (!buffer) {
        frame_.setDevicePixelRatio(devicePixelRatioF());
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), frame_);
    }
    ++frames_;
    emit framePainted();
    // The picture is on the screen once this paint is flushed: a root controller waiting for
    // that appears then (at a first start, the launch screen moves on to the home screen).
    if (window && window->isWaitingForScreen())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto shown = window_ ? window_() : nullptr) shown->didShowOnScreen();
            },
            Qt::QueuedConnection);
}

void HostWindow::sendTouch(int phase, const QPointF& position) {
    auto window = window_ ? window_() : nullptr;
    if (!window) return;
    window->sendTouch(static_cast<ui::Touch::Phase>(phase),
                      {position.x() / scale_, position.y() / scale_});
    refresh();
}

void HostWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    sendTouch(int(ui::Touch::Phase::Began), event->position());
}

void HostWindow::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) sendTouch(int(ui::Touch::Phase::Moved), event->position());
}

void HostWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    sendTouch(int(ui::Touch::Phase::Ended), event->position());
}

void HostWindow::wheelEvent(QWheelEvent* event) {
    auto window = window_ ? window_() : nullptr;
    // The wheel stands in for a finger's drag: none while a screen changes.
    if (!window || window->isInTransition()) return;
    const QPointF at = event->position() / scale_;
    auto hit = window->hitTest({at.x(), at.y()});
    // The nearest scroll view under the pointer takes the wheel.
    for (auto view = hit; view; view = view->superview()) {
        auto* scroll = dynamic_cast<ui::ScrollView*>(view.get());
        if (!scroll || !scroll->isScrollEnabled()) continue;
        QPointF delta = event->pixelDelta().isNull()
                            ? QPointF(event->angleDelta()) / 120.0 * kPointsPerNotch
                            : QPointF(event->pixelDelta()) / scale_;
        const ui::Point offset = scroll->contentOffset();
        const ui::Point most = scroll->maxContentOffset();
        const ui::EdgeInsets inset = scroll->contentInset();
        const ui::Point next{
            std::clamp(offset.x - delta.x(), -inset.left, std::max(-inset.left, most.x)),
            std::clamp(offset.y - delta.y(), -inset.top, std::max(-inset.top, most.y))};
        if (next != offset) scroll->setContentOffset(next);
        event->accept();
        refresh();
        return;
    }
}

std::shared_ptr<ui::TextField> HostWindow::focusedField() const {
    auto window = window_ ? window_() : nullptr;
    if (!window) return nullptr;
    return std::dynamic_pointer_cast<ui::TextField>(window->firstResponder());
}

void HostWindow::keyPressEvent(QKeyEvent* event) {
    auto field = focusedField();
    if (!field) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            field->deleteBackward();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            field->pressReturn();
            break;
        default: {
            const QString text = event->text();
            if (text.isEmpty() || !text.at(0).isPrint()) {
                QWidget::keyPressEvent(event);
                return;
            }
            const auto typed = ui::TextField::keysOf(field->keyboardType(), text.toStdString());
            if (!typed.empty()) field->insertText(typed);
        }
    }
    refresh();
}

void HostWindow::inputMethodEvent(QInputMethodEvent* event) {
    // Chinese arrives here from the input method, a committed word at a time.
    if (auto field = focusedField(); field && !event->commitString().isEmpty()) {
        const auto typed =
            ui::TextField::keysOf(field->keyboardType(), event->commitString().toStdString());
        if (!typed.empty()) field->insertText(typed);
    }
    event->accept();
    refresh();
}

QVariant HostWindow::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto field = focusedField();
    switch (query) {
        case Qt::ImEnabled:
            return static_cast<bool>(field);
        case Qt::ImCursorRectangle: {
            if (!field) return QRect();
            const ui::Rect r = field->convertRect(field->bounds(), nullptr);
            return QRectF(r.maxX() * scale_, r.y() * scale_, 1, r.height() * scale_).toRect();
        }
        default:
            return QWidget::inputMethodQuery(query);
    }
}

}  // namespace host
