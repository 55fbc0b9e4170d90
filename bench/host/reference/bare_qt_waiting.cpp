// The yardstick of the waiting screen's idle benchmark: a bare Qt program that shows the waiting
// screen's two animations in a window of the app's size (375 x 667 points at 2 pixels a point)
// as cheaply as Qt allows, on a white background and nothing else:
// - the clock ring picture (212 x 212 pixels, a circle) turning a full turn every 2.5 seconds,
//   drawn turned and smoothed at each beat of a 16 ms timer, its box alone updated;
// - four green rings spreading out and fading, stepped every 50 ms, their box alone updated.
// Qt's raster engine hands every fill taller than about a hundred lines to its pool's threads and
// waits for them, unless it already runs on one of them; those hand-offs cost several times the
// painting (a paint straight on the widget: about 25% of a core here). So the updated boxes are
// painted into a picture of the window on a thread of Qt's pool, one hand-off a frame, and the
// picture is copied to the widget.
//   bench_host_bare_qt_waiting
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

constexpr double kScale = 2;  // pixels a point
// Where the app shows them: the clock ring in the middle of the 150-point header under the
// 64-point bar, the rings in the middle of the map below it.
const QPointF kRingCentre(187.5 * kScale, 139 * kScale);
const QPointF kSpreadCentre(187.5 * kScale, 440.5 * kScale);
constexpr double kRingSide = 106 * kScale;
constexpr double kTurnSeconds = 2.5;
constexpr int kFrameMs = 16;
constexpr int kStepMs = 50;
// The rings' width: a quarter of half of 250 points.
constexpr double kSpread = 250 * 0.5 * 0.25 * kScale;

class WaitingAnimations : public QWidget {
  public:
    WaitingAnimations()
        : ring_(QImage(QStringLiteral(TAXI_WAITING_RING_PICTURE))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
        setFixedSize(int(375 * kScale), int(667 * kScale));
        setAttribute(Qt::WA_OpaquePaintEvent);
        picture_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::white);
        clock_.start();
        turn_.setTimerType(Qt::PreciseTimer);
        connect(&turn_, &QTimer::timeout, this, [this] { update(ringBox()); });
        turn_.start(kFrameMs);
        connect(&step_, &QTimer::timeout, this, [this] {
            count_ = (count_ + 1) % long(kSpread / kScale);
            update(spreadBox());
        });
        step_.start(kStepMs);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QSemaphore done;
        QThreadPool::globalInstance()->start([&] {
            QPainter painter(&picture_);
            painter.setClipRegion(event->region());
            for (const QRect& box : event->region()) painter.fillRect(box, Qt::white);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            if (event->region().intersects(spreadBox())) paintSpread(painter);
            if (event->region().intersects(ringBox())) paintRing(painter);
            done.release();
        });
        done.acquire();
        QPainter(this).drawImage(0, 0, picture_);
    }

  private:
    // The picture is a circle: turned, it stays in its square.
    static QRect ringBox() {
        const double half = kRingSide / 2 + 2;
        return QRectF(kRingCentre.x() - half, kRingCentre.y() - half, 2 * half, 2 * half)
            .toAlignedRect();
    }
    // The outer ring's middle line reaches 3 widths and a step past the centre, its edge half a
    // width further.
    static QRect spreadBox() {
        const double half = 4.5 * kSpread + 2;
        return QRectF(kSpreadCentre.x() - half, kSpreadCentre.y() - half, 2 * half, 2 * half)
            .toAlignedRect();
    }

    void paintRing(QPainter& painter) const {
        const double degrees = std::fmod(clock_.elapsed() / 1000.0 / kTurnSeconds, 1.0) * 360;
        painter.save();
        painter.translate(kRingCentre);
        painter.rotate(degrees);
        painter.drawImage(QRectF(-kRingSide / 2, -kRingSide / 2, kRingSide, kRingSide), ring_);
        painter.restore();
    }

    void paintSpread(QPainter& painter) const {
        const double r = kSpread, c = double(count_) * kScale;
        const double fade = (r - c) / r;
        const double radii[] = {c, r + c, 2 * r + c, 3 * r + c};
        const double alphas[] = {fade * 0.3 + 0.4, fade * 0.3 + 0.3, fade * 0.2 + 0.2, fade * 0.2};
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i) {
            painter.setPen(QPen(QColor::fromRgbF(57 / 255.f, 180 / 255.f, 74 / 255.f,
                                                 static_cast<float>(alphas[i])),
                                r));
            painter.drawEllipse(kSpreadCentre, radii[i], radii[i]);
        }
    }

    QImage ring_;
    QImage picture_;  // the window's picture, painted on the pool's thread
    QElapsedTimer clock_;
    QTimer turn_, step_;
    long count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WaitingAnimations window;
    window.setWindowTitle(QStringLiteral("bare Qt waiting animations"));
    window.show();
    return app.exec();
}
