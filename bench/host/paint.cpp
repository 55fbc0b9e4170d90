// Paint time of a screen-sized tree of 500 views at 2x: cards with rounded corners and borders,
// labels with Chinese text and images, side by side as on a busy screen.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/HostEnvironment.h"
#include "host/HostTextMeasurer.h"
#include "host/ViewPainter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

// Builds the view tree once, lays it out, then paints that unchanged tree 60 times into one
// offscreen image and prints statistics of the last 50 paints. Building and layout happen before
// the clock starts, so the figures cover painting alone.
int main(int argc, char** argv) {
    // Qt chooses its platform plugin while QApplication is constructed, so this must be set first;
    // with it no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    host::HostEnvironment::prepare();
    QApplication app(argc, argv);
    ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());

    auto window = ui::Window::create({0, 0, 375, 667});
    window->setBackgroundColor(ui::Color::gray(244 / 255.0));
    window->setHidden(false);
    std::vector<std::uint8_t> pixels(24 * 24 * 4, 200);
    auto icon = std::make_shared<ui::Image>(24, 24, pixels, 2);
    // The window counts as the first view, so the loop ends at 1 + 125 * 4 = 501, the number
    // printed.
    int views = 1;
    // 125 cells of 4 views (a card, an icon, a title and a detail line), 5 across, 25 down.
    const double cellW = 375.0 / 5, cellH = 667.0 / 25;
    for (int cell = 0; views < 500; ++cell) {
        auto card = ui::View::create(
            {(cell % 5) * cellW + 1, (cell / 5) * cellH + 1, cellW - 2, cellH - 2});
        card->setBackgroundColor(ui::Color::white());
        card->layer().cornerRadius = 4;
        card->layer().borderWidth = 0.5;
        card->layer().borderColor = ui::Color::gray(0.8);
        auto image = ui::ImageView::withImage(icon);
        image->setFrame({2, 5, 14, 14});
        auto title = ui::Label::create({18, 1, cellW - 20, 13});
        // The cell number makes all 125 titles different strings, while the detail line is the
        // same on every card.
        title->setText("北京西站 " + std::to_string(cell));
        title->setFont(ui::Font::system(10));
        auto detail = ui::Label::create({18, 13, cellW - 20, 11});
        detail->setText("距您 1.2 公里，约 5 分钟");
        detail->setFont(ui::Font::system(8));
        detail->setTextColor(ui::Color::gray(0.5));
        card->addSubview(image);
        card->addSubview(title);
        card->addSubview(detail);
        window->addSubview(card);
        views += 4;
    }
    window->layoutIfNeeded();

    host::ViewPainter painter;
    QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
    // 72 / 0.0254 rounds to 2835 dots a metre, which is 72 dpi: a font size in points then equals
    // the same number of pixels before the 2x scale.
    frame.setDotsPerMeterX(qRound(72 / 0.0254));
    frame.setDotsPerMeterY(qRound(72 / 0.0254));
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer clock;
        clock.start();
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        p.scale(2, 2);
        painter.paint(p, *window);
        // Ending the painter before the clock is read keeps any drawing it still has to finish
        // inside the measured time.
        p.end();
        if (i >= 10) times.push_back(clock.nsecsElapsed() / 1e6);  // the first frames fill caches
    }
    // Sorting puts best first and worst last; with 50 times the median is index 25, the upper of
    // the two middle values.
    std::sort(times.begin(), times.end());
    std::printf(
        "paint of %d views at 2x: median %.2f ms, best %.2f ms, worst %.2f ms (goal: under 8 ms)\n",
        views, times[times.size() / 2], times.front(), times.back());
    return 0;
}
