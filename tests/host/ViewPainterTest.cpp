/*
 * Builds small view trees with known colours and frames, paints them off screen and checks chosen
 * pixels. Positions in the tests are in points and are turned into pixels by the helpers, so the
 * same numbers serve for frames and for samples. Most tests hang their views on the fixture's
 * white window and call paint(), which lays the tree out and renders it. Two go further and
 * compare whole areas: one looks for gaps between stretched pieces, the other matches a picture
 * drawn directly with QPainter. The text measurer, and the main run loop where a test replaces it,
 * are global and are put back afterwards.
 */
#include "host/ViewPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "host/HostTextMeasurer.h"
#include "host/Screenshot.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "src/common/Theme.h"
#include "tests/host/HostTestSupport.h"

namespace {

const ui::Color kRed = ui::Color::rgb(1, 0, 0);
const ui::Color kBlue = ui::Color::rgb(0, 0, 1);
using hosttest::kScale;

// Compares red, green and blue separately and ignores alpha. The expected channel is scaled to
// 0..255 and rounded, so gray(0.5) becomes 128, and with the default tolerance 122 to 134 pass.
bool near(QColor actual, const ui::Color& expected, int tolerance = 6) {
    return std::abs(actual.red() - int(std::lround(expected.red * 255))) <= tolerance &&
           std::abs(actual.green() - int(std::lround(expected.green * 255))) <= tolerance &&
           std::abs(actual.blue() - int(std::lround(expected.blue * 255))) <= tolerance;
}

std::string describe(QColor c) {
    return "rgb(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}

// Pixels of a point (the middle of its 2 x 2 pixels).
QColor at(const QImage& image, double x, double y) {
    // The cast cuts off the fraction: at scale 2, point 198.5 is pixel 397 and point 100.25 is
    // pixel 200.
    return image.pixelColor(int(x * kScale), int(y * kScale));
}

// Counts pixels darker than mid-grey in an area given in points. The right and bottom edges are
// left out, so areas that touch do not count a pixel twice.
int darkPixels(const QImage& image, const QRectF& points) {
    int count = 0;
    for (int y = int(points.top() * kScale); y < int(points.bottom() * kScale); ++y)
        for (int x = int(points.left() * kScale); x < int(points.right() * kScale); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++count;
    return count;
}

// A plain filled view. The frame is in the coordinates of whatever view it is added to, not of the
// window.
ui::ViewPtr box(ui::Rect frame, ui::Color color) {
    auto v = ui::View::create(frame);
    v->setBackgroundColor(color);
    return v;
}

// One window with a bit of everything, painted once for all the checks.
class ViewPainterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Labels are measured through this global, so it is set before any test of the suite
        // builds one.
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
    }
    static void TearDownTestSuite() { ui::TextMeasurer::setCurrent(nullptr); }

    // Each test starts with a new, empty white window, so views added by one test never show in
    // another.
    void SetUp() override {
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->setBackgroundColor(ui::Color::white());
        window_->setHidden(false);
    }
    QImage paint() {
        // Layout comes first because the painter is called directly here, with no screen update to
        // bring frames up to date. The painter is new each time, so a second paint() in a test
        // owes nothing to the first.
        window_->layoutIfNeeded();
        host::ViewPainter painter;
        return painter.render(*window_, kScale);
    }
    std::shared_ptr<ui::Window> window_;
};

// The bar's frame covers y 20 to 64. The samples at 2 and 19 lie above it and must be green all
// the same, while 70 is below it and stays white.
TEST_F(ViewPainterTest, BarTintRunsUpUnderTheStatusBar) {
    auto bar = ui::NavigationBar::create({0, 20, 375, 44});
    bar->setBarTintColor(Theme::green());
    window_->addSubview(bar);
    const QImage image = paint();
    for (double y : {2.0, 19.0, 30.0, 60.0})
        EXPECT_TRUE(near(at(image, 5, y), Theme::green())) << y << " " << describe(at(image, 5, y));
    EXPECT_TRUE(near(at(image, 5, 70), ui::Color::white()));
}

// With radius 20 the top left arc is centred on (120, 120). Point (101, 101) is about 26.9 away
// from it, outside the arc, so the white window shows. The middle of the top edge is not affected
// by the corners.
TEST_F(ViewPainterTest, RoundedCornerLeavesTheCornerOut) {
    auto v = box({100, 100, 100, 100}, kRed);
    v->layer().cornerRadius = 20;
    window_->addSubview(v);
    const QImage image = paint();
    EXPECT_TRUE(near(at(image, 101, 101), ui::Color::white())) << describe(at(image, 101, 101));
    EXPECT_TRUE(near(at(image, 198.5, 198.5), ui::Color::white()));
    EXPECT_TRUE(near(at(image, 150, 100.5), kRed));
    EXPECT_TRUE(near(at(image, 150, 150), kRed));
}

// The three samples are the centres of the three boxes. In the last one the blue child is itself
// visible, and must vanish because its parent is hidden.
TEST_F(ViewPainterTest, HiddenAndTransparentViewsAreNotPainted) {
    auto hidden = box({0, 300, 50, 50}, kBlue);
    hidden->setHidden(true);
    auto clear = box({60, 300, 50, 50}, kBlue);
    clear->setAlpha(0);
    auto parentHidden = box({120, 300, 50, 50}, kRed);
    parentHidden->addSubview(box({0, 0, 50, 50}, kBlue));
    parentHidden->setHidden(true);
    for (auto& v : {hidden, clear, parentHidden}) window_->addSubview(v);
    const QImage image = paint();
    for (double x : {25.0, 85.0, 145.0})
        EXPECT_TRUE(near(at(image, x, 325), ui::Color::white())) << x;
}

// The same blue child sticks out of two red boxes. In window coordinates the first child covers x
// 225 to 325 and its box ends at 250: the sample at 240 is blue and the one at 270 is cut off. The
// second box does not clip, so its child still shows at 270.
TEST_F(ViewPainterTest, ClippingKeepsSubviewsInside) {
    auto clipped = box({200, 300, 50, 50}, kRed);
    clipped->setClipsToBounds(true);
    clipped->addSubview(box({25, 25, 100, 100}, kBlue));
    auto open = box({200, 450, 50, 50}, kRed);
    open->addSubview(box({25, 25, 100, 100}, kBlue));
    window_->addSubview(clipped);
    window_->addSubview(open);
    const QImage image = paint();
    EXPECT_TRUE(near(at(image, 240, 340), kBlue));
    EXPECT_TRUE(near(at(image, 270, 340), ui::Color::white()));
    EXPECT_TRUE(near(at(image, 210, 310), kRed));
    EXPECT_TRUE(near(at(image, 270, 490), kBlue));
}

TEST_F(ViewPainterTest, TextIsDrawnInsideItsLabel) {
    auto label = ui::Label::create({20, 400, 200, 30});
    label->setText("行程记录 Trip 12");
    label->setFont(ui::Font::system(17));
    label->setTextAlignment(ui::TextAlignment::Center);
    window_->addSubview(label);
    const QImage image = paint();
    const int inside = darkPixels(image, {20, 400, 200, 30});
    // The label covers 400 x 60 pixels; more than 200 dark ones show that glyphs were drawn, not
    // just a few stray marks.
    EXPECT_GT(inside, 200);
    // The bands of 30 points directly above and below the label must hold no ink at all.
    EXPECT_EQ(darkPixels(image, {0, 370, 375, 30}) + darkPixels(image, {0, 430, 375, 30}), 0);
    // Centred: as much ink left of the middle as right of it, roughly.
    const int left = darkPixels(image, {20, 400, 100, 30});
    // The left half may hold between 35% and 65% of the ink, which leaves room for the uneven
    // shapes of the characters.
    EXPECT_NEAR(double(left) / inside, 0.5, 0.15);
}

// Window point y 150 is 50 points into the scroll view. With no offset that is content y 50, in
// the red box; with an offset of 100 it is content y 150, in the blue one.
TEST_F(ViewPainterTest, ScrollOffsetMovesTheContent) {
    auto scroll = ui::ScrollView::create({0, 100, 375, 100});
    scroll->setClipsToBounds(true);
    scroll->setContentSize({375, 300});
    scroll->addSubview(box({0, 0, 375, 100}, kRed));
    scroll->addSubview(box({0, 100, 375, 100}, kBlue));
    window_->addSubview(scroll);
    EXPECT_TRUE(near(at(paint(), 10, 150), kRed));
    scroll->setContentOffset({0, 100});
    EXPECT_TRUE(near(at(paint(), 10, 150), kBlue));
}

TEST_F(ViewPainterTest, BorderAlphaAndTransform) {
    auto bordered = box({20, 500, 60, 60}, ui::Color::white());
    bordered->layer().borderWidth = 4;
    bordered->layer().borderColor = kRed;
    auto half = box({100, 500, 60, 60}, ui::Color::black());
    half->setAlpha(0.5);
    auto shrunk = box({200, 500, 60, 60}, kBlue);
    shrunk->setTransform(ui::AffineTransform::scale(0.5, 0.5));
    for (auto& v : {bordered, half, shrunk}) window_->addSubview(v);
    const QImage image = paint();
    // One point in from the left edge, within the border of 4 points.
    EXPECT_TRUE(near(at(image, 21, 530), kRed));
    EXPECT_TRUE(near(at(image, 50, 530), ui::Color::white()));
    // Black at half opacity over white gives mid-grey.
    EXPECT_TRUE(near(at(image, 130, 530), ui::Color::gray(0.5), 8))
        << describe(at(image, 130, 530));
    // At half size the box keeps its centre (230, 530) and covers x 215 to 245 and y 515 to 545,
    // so its old corner area is white again.
    EXPECT_TRUE(near(at(image, 205, 505), ui::Color::white()));  // scaled around its centre
    EXPECT_TRUE(near(at(image, 230, 530), kBlue));
}

// Checks two ways an image is changed while it is painted: recoloured as a template, and stretched
// around fixed edges.
TEST_F(ViewPainterTest, TemplateImageTakesTheTintAndCapInsetsKeepCorners) {
    // A 4 x 4 black image: as a template it is painted in the tint colour.
    std::vector<std::uint8_t> black(4 * 4 * 4, 0);
    // Pixels are four bytes with alpha last. Setting each fourth byte to 255 makes the zeroed
    // image opaque black, as a template needs opaque pixels to show its tint.
    for (std::size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    auto image = std::make_shared<ui::Image>(4, 4, black, 1);
    auto tinted = ui::ImageView::withImage(
        image->withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate));
    tinted->setFrame({20, 600, 40, 40});
    tinted->setTintColor(Theme::green());
    // A stretched image whose 1-point corners are red and middle blue.
    std::vector<std::uint8_t> framed(3 * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Only the centre pixel of the nine is blue. With insets of 1 the red rim stays 1
            // point wide and the centre grows to fill 58 x 38 of the 60 x 40 frame.
            const bool middle = x == 1 && y == 1;
            std::uint8_t* p = &framed[(y * 3 + x) * 4];
            p[0] = middle ? 0 : 255, p[1] = 0, p[2] = middle ? 255 : 0, p[3] = 255;
        }
    auto stretched = ui::ImageView::withImage(
        std::make_shared<ui::Image>(3, 3, framed, 1)->resizableWithCapInsets({1, 1, 1, 1}));
    stretched->setFrame({100, 600, 60, 40});
    window_->addSubview(tinted);
    window_->addSubview(stretched);
    const QImage painted = paint();
    EXPECT_TRUE(near(at(painted, 40, 620), Theme::green())) << describe(at(painted, 40, 620));
    EXPECT_TRUE(near(at(painted, 130, 620), kBlue));
    // Point 100.25 falls on the first pixel column of the frame, inside the red left cap.
    EXPECT_TRUE(near(at(painted, 100.25, 620), kRed)) << describe(at(painted, 100.25, 620));
}

// At a scale between whole ones (the window takes the largest scale that fits the screen) the
// stretched pieces of an image meet on whole pixels: a white tag stretched from its left cap
// over a dark map shows no line of the map through it.
TEST_F(ViewPainterTest, StretchedPiecesMeetWithoutASeamBetweenThem) {
    // Black behind a white image makes any gap between the pieces show up as a darker pixel.
    window_->setBackgroundColor(ui::Color::black());
    std::vector<std::uint8_t> white(80 * 69 * 4, 255);
    auto image = std::make_shared<ui::Image>(80, 69, white, 2);
    // At 2 pixels to the point the image is 40 points wide. The caps take 20 and 19, and the 1
    // point between them is stretched to 81 to fill the frame's 120. The height already fits.
    auto tag = ui::ImageView::withImage(image->resizableWithCapInsets({0, 20, 0, 19}));
    tag->setFrame({127.5, 237.5, 120, 34.5});
    window_->addSubview(tag);
    window_->layoutIfNeeded();
    // At 2 the frame's edges fall on whole pixels. At 2.02 the left edge is at 257.55 and at 1.37
    // at 174.675, so the painter has to decide where the pieces meet.
    for (const double scale : {2.0, 2.02, 1.37}) {
        host::ViewPainter painter;
        const QImage painted = painter.render(*window_, scale);
        // Rounds the frame outwards to whole pixels, then drops one pixel on each side. The
        // outermost pixels may be only partly covered and blended with black, which would be
        // counted as seams. At 2.02 the columns checked are 258 to 498.
        const QRect inside = QRectF(127.5 * scale, 237.5 * scale, 120 * scale, 34.5 * scale)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        int seams = 0;
        // One row through the middle is enough, because the pieces lie side by side and a seam
        // between them runs from top to bottom.
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(painted.pixel(x, inside.center().y())) < 250) ++seams;
        EXPECT_EQ(seams, 0) << "at scale " << scale;
    }
}

// Boxes on whole pixels, and between them, each filled as a background and as a recorded
// drawing: the pixels are those of the box's smoothed shape, whichever way it is filled.
TEST_F(ViewPainterTest, BoxesAreFilledAsTheirSmoothedShape) {
    struct Case {
        ui::Rect frame;
        // The view's opacity, which comes on top of the colour's own alpha.
        double alpha;
    };
    // The cases cover whole pixels, half points (still whole pixels at scale 2), fractions of a
    // pixel, a translucent view, a full-width strip and a box that starts left of the window.
    const Case cases[] = {{{10, 10, 100, 50}, 1},        {{10.5, 70.5, 99.5, 20}, 1},
                          {{10.25, 100, 60.3, 20.7}, 1}, {{10, 130, 100, 50}, 0.45},
                          {{0, 190, 375, 40}, 1},        {{-20, 240, 60, 30}, 1}};
    const ui::Color color = ui::Color::rgb(0.2, 0.5, 0.3, 0.8);
    // Comparing two QImages takes in their size and format as well as their pixels, so this one
    // must be set up just like the painter's result.
    QImage expected(int(375 * kScale), int(667 * kScale), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    QPainter direct(&expected);
    direct.setRenderHints(QPainter::Antialiasing);
    direct.scale(kScale, kScale);
    // Each frame is used twice: at its own place as a background, and 180 points to the right as a
    // recorded drawing. The full-width strip overlaps its copy from x 180 to 375, and both
    // pictures blend the colour twice there.
    for (const Case& c : cases)
        for (double across : {0.0, 180.0}) {
            const ui::Rect frame{c.frame.x() + across, c.frame.y(), c.frame.width(),
                                 c.frame.height()};
            if (across == 0) {
                auto v = box(frame, color);
                v->setAlpha(c.alpha);
                window_->addSubview(v);
            } else {
                auto drawn = ui::View::create(frame);
                // Without a background of its own, the view shows nothing but what the handler
                // fills.
                drawn->setBackgroundColor(std::nullopt);
                drawn->setAlpha(c.alpha);
                drawn->setDrawHandler([](ui::DrawContext& context, const ui::Rect& bounds) {
                    // Must stay equal to `color` above and to the QColor below; the handler
                    // captures nothing, so the values are repeated.
                    context.setFillColor(ui::Color::rgb(0.2, 0.5, 0.3, 0.8));
                    context.fillRect(bounds);
                });
                window_->addSubview(drawn);
            }
            QPainterPath shape;
            shape.addRect(QRectF(frame.x(), frame.y(), frame.width(), frame.height()));
            // setOpacity() replaces the previous value, so it is set for each box. It multiplies
            // with the colour's alpha: 0.45 x 0.8 gives 0.36.
            direct.setOpacity(c.alpha);
            direct.fillPath(shape, QColor::fromRgbF(0.2f, 0.5f, 0.3f, 0.8f));
        }
    // The direct painter has to finish with the image before it is compared.
    direct.end();
    // No tolerance here: a single differing pixel fails the test.
    EXPECT_TRUE(paint() == expected);
}

TEST_F(ViewPainterTest, RecordedDrawingIsReplayed) {
    auto drawn = ui::View::create({250, 600, 40, 40});
    drawn->setBackgroundColor(std::nullopt);
    // The handler draws in the view's own coordinates, so the circle's centre (20, 20) lands on
    // window point (270, 620). The sample at (251, 601) lies in the corner the circle leaves free.
    drawn->setDrawHandler([](ui::DrawContext& context, const ui::Rect&) {
        context.setFillColor(kRed);
        context.beginPath();
        context.addEllipse({0, 0, 40, 40});
        context.fillPath();
    });
    window_->addSubview(drawn);
    const QImage image = paint();
    EXPECT_TRUE(near(at(image, 270, 620), kRed));
    EXPECT_TRUE(near(at(image, 251, 601), ui::Color::white()));
}

TEST_F(ViewPainterTest, StrokesStopAtTheirEndsAndPageDotsShowTheCurrentPage) {
    auto drawn = ui::View::create({20, 20, 100, 40});
    drawn->setBackgroundColor(std::nullopt);
    drawn->setDrawHandler([](ui::DrawContext& context, const ui::Rect&) {
        context.setStrokeColor(kBlue);
        context.setLineWidth(10);
        context.beginPath();
        context.moveTo({20, 20});
        context.lineTo({80, 20});
        context.strokePath();
    });
    auto dots = ui::PageControl::create({150, 20, 100, 20});
    dots->setNumberOfPages(3);
    dots->setCurrentPage(1);
    dots->setPageIndicatorTintColor(ui::Color::gray(0.8));
    dots->setCurrentPageIndicatorTintColor(Theme::green());
    window_->addSubview(drawn);
    window_->addSubview(dots);
    const QImage image = paint();
    EXPECT_TRUE(near(at(image, 70, 40), kBlue));
    // The line starts at window x 40. A square cap would add half the line width, 5 points, and
    // colour x 35 to 40, so a white pixel at 37 rules it out.
    EXPECT_TRUE(near(at(image, 37, 40), ui::Color::white()));  // no square cap past the end
    const auto rects = dots->dotRects();
    ASSERT_EQ(rects.size(), 3u);
    // The dot rectangles are relative to the page control, so its origin (150, 20) is added. Pages
    // count from zero, which makes page 1 the middle dot.
    EXPECT_TRUE(near(at(image, 150 + rects[1].midX(), 20 + rects[1].midY()), Theme::green()));
    EXPECT_TRUE(near(at(image, 150 + rects[0].midX(), 20 + rects[0].midY()), ui::Color::gray(0.8)));
}

TEST_F(ViewPainterTest, AnimatedViewIsPaintedWhereItIsNow) {
    auto clock = std::make_shared<base::VirtualClock>();
    // Replaces the main run loop before the animation starts, so that its time comes from the
    // clock the test moves by hand.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock));
    auto moving = box({0, 300, 50, 50}, kRed);
    window_->addSubview(moving);
    ui::Animation::animate(1.0, [&] { moving->setFrame({200, 300, 50, 50}); });
    clock->set(0.5);  // half the time, half the way (eased in and out)
    // Nothing runs the loop between moving the clock and painting; the position must follow from
    // the time alone. Halfway the box covers x 100 to 150, so 120 is red while its start and its
    // end are both white.
    QImage image = paint();
    EXPECT_TRUE(near(at(image, 120, 325), kRed));
    EXPECT_TRUE(near(at(image, 20, 325), ui::Color::white()));
    EXPECT_TRUE(near(at(image, 220, 325), ui::Color::white()));
    clock->set(1.0);
    image = paint();
    EXPECT_TRUE(near(at(image, 220, 325), kRed));
    EXPECT_TRUE(near(at(image, 120, 325), ui::Color::white()));
    base::RunLoop::setMain(nullptr);
}

TEST_F(ViewPainterTest, ShadowFallsBelowTheView) {
    auto card = box({100, 300, 100, 50}, ui::Color::white());
    card->layer().shadowOpacity = 0.6;
    card->layer().shadowOffset = {0, 4};
    card->layer().shadowRadius = 3;
    window_->addSubview(card);
    const QImage image = paint();
    // The card ends at y 350 and the shadow is moved down by 4, so 2 points below the edge the
    // white window must be visibly darkened.
    EXPECT_LT(qGray(at(image, 150, 352).rgb()), 245);  // just under the bottom edge
    // The card covers its own shadow, and 20 points below the edge the shadow has faded out.
    EXPECT_TRUE(near(at(image, 150, 340), ui::Color::white()));
    EXPECT_TRUE(near(at(image, 150, 370), ui::Color::white()));
}

TEST_F(ViewPainterTest, PictureOfTheWindowIsWrittenUnderTheBuildFolder) {
    auto bar = ui::NavigationBar::create({0, 20, 375, 44});
    bar->setBarTintColor(Theme::green());
    window_->addSubview(bar);
    auto label = ui::Label::create({20, 100, 335, 30});
    label->setText("乘客端 375 x 667");
    window_->addSubview(label);
    const std::string path = std::string(TAXI_PICTURES_DIR) + "/host/known-tree.png";
    ASSERT_TRUE(host::Screenshot::renderToPng(*window_, path, kScale));
    // Reads the file back from disk. A missing or broken PNG would load as a null image of size 0
    // x 0 and fail the size check.
    QImage read(QString::fromStdString(path));
    EXPECT_EQ(read.size(), QSize(750, 1334));
}

}  // namespace
