// The yardstick of the host's start-up benchmarks: a bare Qt program that paints one phone screen
// (a full-window picture and a line of Chinese text at 2x) and quits after its first frame.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class Screen : public QWidget {
  public:
    Screen() {
        setFixedSize(750, 1334);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QImage picture(QStringLiteral(TAXI_LAUNCH_PICTURE));
        painter.drawImage(rect(), picture);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(32);
        painter.setFont(font);
        painter.drawText(QRect(0, 1200, 750, 60), Qt::AlignCenter, QStringLiteral("跳过广告"));
        if (!painted_) {
            painted_ = true;
            std::printf("first frame\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Screen screen;
    screen.show();
    return app.exec();
}
