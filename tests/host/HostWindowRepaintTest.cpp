// The window repaints only where the tree changed: after each change, and at each beat of an
// animation, the kept frame must equal a picture painted from scratch, and what did not change
// is neither painted nor counted. Animations run on a virtual clock the test moves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <cmath>
#include <functional>
#include <string>

#include "host/HostTextMeasurer.h"
#include "host/HostWindow.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "src/trip/SplashAnimateView.h"
#include "tests/host/HostTestSupport.h"

namespace {

using hosttest::kScale;

// Pixels of a box in points.
QRect pixelsOf(const ui::Rect& points) {
    return QRectF(points.x() * kScale, points.y() * kScale, points.width() * kScale,
                  points.height() * kScale)
        .toAlignedRect();
}

ui::ViewPtr box(ui::Rect frame, ui::Color color) {
    auto v = ui::View::create(frame);
    v->setBackgroundColor(color);
    return v;
}

std::shared_ptr<const ui::Image> templateSquare() {
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 255);
    return std::make_shared<ui::Image>(16, 16, rgba, 2)
        ->withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate);
}

// A green disc on a transparent square, as a waiting clock's ring is drawn: turned, it stays in
// its circle.
std::shared_ptr<const ui::Image> disc() {
    constexpr int kSide = 32;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
            const bool inside = dx * dx + dy * dy <= (kSide / 2.0) * (kSide / 2.0);
            // A mark at the top shows the turn.
            const bool mark = inside && y < 8 && std::abs(dx) < 3;
            rgba.insert(rgba.end(),
                        {std::uint8_t(mark ? 200 : 40), 160, 60, std::uint8_t(inside ? 255 : 0)});
        }
    return std::make_shared<ui::Image>(kSide, kSide, rgba, 2);
}

std::shared_ptr<const ui::Image> square(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {red, green, blue, 255});
    return std::make_shared<ui::Image>(16, 16, rgba, 2);
}

// A screen of a few parts: a card with a title and an icon beside it (outside the card's box, as
// a badge may be), a list that scrolls, a note at the bottom, far from the rest.
class HostWindowRepaintTest : public ::testing::Test {
  public:
    void SetUp() override {
        base::RunLoop::setMain(std::make_shared<base::RunLoop>(clock_));
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->setBackgroundColor(ui::Color::white());
        window_->setHidden(false);

        card_ = box({20, 80, 200, 90}, ui::Color::gray(0.93));
        card_->layer().cornerRadius = 6;
        title_ = ui::Label::create({10, 10, 180, 20});
        title_->setText("北京西站");
        icon_ = ui::ImageView::withImage(templateSquare());
        icon_->setFrame({210, 50, 16, 16});
        card_->addSubview(title_);
        card_->addSubview(icon_);
        window_->addSubview(card_);

        list_ = ui::ScrollView::create({20, 250, 300, 200});
        list_->setContentSize({300, 600});
        for (int row = 0; row < 6; ++row) {
            auto cell = ui::Label::create({0, row * 100.0, 300, 40});
            cell->setText("第 " + std::to_string(row + 1) + " 行");
            list_->addSubview(cell);
        }
        window_->addSubview(list_);

        note_ = ui::Label::create({20, 600, 335, 30});
        note_->setText("距您 1.2 公里");
        window_->addSubview(note_);

        host_ = std::make_unique<host::HostWindow>([this] { return window_; }, kScale);
        host_->show();
        paintNow();
        ASSERT_GT(host_->framesPainted(), 0);
    }
    void TearDown() override {
        host_.reset();
        ui::TextMeasurer::setCurrent(nullptr);
        base::RunLoop::setMain(nullptr);
    }

    // Lets Qt handle what the change asked for (the refresh, then the paint), without waiting.
    void paintNow() {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Moves the clock on, runs what fell due (the rings' steps) and paints what the frame clock
    // would show then.
    void advance(double seconds) {
        base::RunLoop::main().advance(seconds);
        host_->refresh();
        paintNow();
    }

    std::shared_ptr<base::VirtualClock> clock_ = std::make_shared<base::VirtualClock>();
    std::shared_ptr<ui::Window> window_;
    ui::ViewPtr card_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::ScrollView> list_;
    std::shared_ptr<ui::Label> note_;
    std::unique_ptr<host::HostWindow> host_;
};

struct RepaintCase {
    const char* name;
    std::function<void(HostWindowRepaintTest&)> change;
};

}  // namespace

// Each change, made after a first full frame: the frame then shown is what a fresh paint of the
// tree gives, and the note far away was left alone.
class HostWindowRepaintCases : public HostWindowRepaintTest,
                               public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(HostWindowRepaintCases, TheKeptFrameEqualsAFreshPaintAndTheRestIsLeftAlone) {
    const int frames = host_->framesPainted();
    GetParam().change(*this);
    paintNow();
    EXPECT_GT(host_->framesPainted(), frames);
    EXPECT_FALSE(host_->lastRepainted().isEmpty());
    EXPECT_FALSE(host_->lastRepainted().intersects(pixelsOf(note_->frame())))
        << "repainted " << host_->lastRepainted().boundingRect().y() << "+"
        << host_->lastRepainted().boundingRect().height();
    EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HostWindowRepaintCases,
    ::testing::Values(
        RepaintCase{"NewText", [](auto& t) { t.title_->setText("首都机场 T3 航站楼"); }},
        RepaintCase{"Background",
                    [](auto& t) { t.card_->setBackgroundColor(ui::Color::rgb(1, 0.8, 0.8)); }},
        RepaintCase{"RemovedView", [](auto& t) { t.icon_->removeFromSuperview(); }},
        RepaintCase{"AddedView",
                    [](auto& t) {
                        t.card_->addSubview(box({150, 50, 30, 30}, ui::Color::black()));
                    }},
        // The title and icon move with their card though nothing of theirs changed.
        RepaintCase{"MovedSuperview",
                    [](auto& t) {
                        t.card_->setFrame({60, 120, 200, 90});
                    }},
        RepaintCase{"FadedSuperview", [](auto& t) { t.card_->setAlpha(0.4); }},
        RepaintCase{"TintFromSuperview",
                    [](auto& t) { t.card_->setTintColor(ui::Color::rgb(0.9, 0.1, 0.1)); }},
        RepaintCase{"HiddenSuperview", [](auto& t) { t.card_->setHidden(true); }},
        RepaintCase{"BroughtToFront",
                    [](auto& t) {
                        auto cover = box({30, 90, 60, 60}, ui::Color::rgb(0, 0, 1));
                        t.window_->insertSubview(cover, 0);  // under the card
                        t.window_->bringSubviewToFront(*cover);
                    }},
        RepaintCase{"Scrolled",
                    [](auto& t) {
                        t.list_->setContentOffset({0, 130});
                    }},
        // Layer values change without a call: the next change anywhere shows them too.
        RepaintCase{"LayerChangedInPlace",
                    [](auto& t) {
                        t.card_->layer().borderWidth = 2;
                        t.card_->layer().borderColor = ui::Color::rgb(0, 0.6, 0);
                        t.icon_->setFrame({212, 50, 16, 16});
                    }},
        // Text taller than its label spills over it, is shown whole and is wiped with it.
        RepaintCase{"SpillingText",
                    [](auto& t) {
                        t.title_->setNumberOfLines(0);
                        t.title_->setText("北京西站北京西站北京西站北京西站北京西站北京西站");
                    }},
        RepaintCase{"SpilledTextShortened",
                    [](auto& t) {
                        t.title_->setNumberOfLines(0);
                        t.title_->setText("北京西站北京西站北京西站北京西站北京西站北京西站");
                        t.paintNow();
                        t.title_->setText("西站");
                    }},
        // Focus moving on to the next field: the caret leaves the first one.
        RepaintCase{"FocusMovedOn",
                    [](auto& t) {
                        auto phone = ui::TextField::create({10, 36, 180, 20});
                        auto code = ui::TextField::create({10, 60, 180, 20});
                        t.card_->addSubview(phone);
                        t.card_->addSubview(code);
                        phone->becomeFirstResponder();
                        t.paintNow();
                        code->becomeFirstResponder();
                    }},
        // A drawing reaching past its view's bounds (rings spreading over a map).
        RepaintCase{"DrawingPastItsBounds",
                    [](auto& t) {
                        auto rings = ui::View::create({100, 100, 20, 20});
                        auto radius = std::make_shared<double>(30);
                        rings->setDrawHandler([radius](ui::DrawContext& context, const ui::Rect&) {
                            const double r = *radius;
                            context.setStrokeColor(ui::Color::rgb(0.2, 0.7, 0.3));
                            context.setLineWidth(8);
                            context.beginPath();
                            context.addEllipse({10 - r, 10 - r, 2 * r, 2 * r});
                            context.strokePath();
                        });
                        t.card_->addSubview(rings);
                        t.paintNow();
                        *radius = 12;
                        rings->setNeedsDisplay();
                    }},
        // Animations: the frame shown half-way (and again later on), with nothing counted as a
        // change in between.
        RepaintCase{"MovingView",
                    [](auto& t) {
                        ui::Animation::animate(1, [&] { t.icon_->setFrame({150, 20, 16, 16}); });
                        t.paintNow();
                        t.advance(0.3);
                        t.advance(0.3);
                    }},
        RepaintCase{"ScalingView",
                    [](auto& t) {
                        ui::Animation::animate(1, [&] {
                            t.icon_->setTransform(ui::AffineTransform::scale(2.5, 2.5));
                        });
                        t.paintNow();
                        t.advance(0.4);
                    }},
        RepaintCase{"FadingView",
                    [](auto& t) {
                        ui::Animation::animate(1, [&] { t.title_->setAlpha(0.1); });
                        t.paintNow();
                        t.advance(0.5);
                    }},
        // A toast fading in from nothing: unseen when the fade starts, it shows as it comes.
        RepaintCase{"FadingInFromNothing",
                    [](auto& t) {
                        auto toast = box({120, 20, 60, 30}, ui::Color::black());
                        toast->setAlpha(0);
                        t.card_->addSubview(toast);
                        t.paintNow();
                        ui::Animation::animate(1, [&] { toast->setAlpha(1); });
                        t.paintNow();
                        t.advance(0.5);
                    }},
        RepaintCase{"AnimatedBackground",
                    [](auto& t) {
                        ui::Animation::animate(
                            1, [&] { t.card_->setBackgroundColor(ui::Color::rgb(0.2, 0.4, 1)); });
                        t.paintNow();
                        t.advance(0.5);
                    }},
        // An image view cycling through its frames (the time picks the frame).
        RepaintCase{"AnimatedImage",
                    [](auto& t) {
                        auto frames = ui::ImageView::create({120, 40, 16, 16});
                        frames->setAnimationImages(
                            {square(255, 0, 0), square(0, 160, 0), square(0, 0, 255)});
                        frames->setAnimationDuration(0.3);
                        t.card_->addSubview(frames);
                        frames->startAnimating();
                        t.paintNow();
                        t.advance(0.15);
                    }},
        // A waiting clock's ring, turning for good.
        RepaintCase{"TurningView",
                    [](auto& t) {
                        t.icon_->startRepeatingRotation(2.5);
                        t.paintNow();
                        t.advance(0.1);
                        t.advance(0.35);
                    }},
        // A ring picture (transparent outside its circle) turning under the title. A turned
        // picture is repainted with its whole turned square: Qt's smoothed drawing of it differs
        // by a shade where a clip cuts it.
        RepaintCase{"TurningRing",
                    [](auto& t) {
                        auto ring = ui::ImageView::withImage(disc());
                        ring->setFrame({150, 2, 30, 30});
                        ring->setContentMode(ui::ContentMode::ScaleAspectFit);
                        t.card_->insertSubview(ring, 0);
                        ring->startRepeatingRotation(2.5);
                        t.paintNow();
                        for (int beat = 0; beat < 12; ++beat) {
                            t.advance(0.016 * (beat + 1));
                            if (t.host_->shownFrame() != t.host_->renderFrame())
                                ADD_FAILURE() << "differs at beat " << beat;
                        }
                    }},
        // A turning view carries its subviews round with it.
        RepaintCase{"TurningSuperview",
                    [](auto& t) {
                        t.card_->startRepeatingRotation(2.5);
                        t.paintNow();
                        t.advance(0.1);
                        t.advance(0.2);
                    }},
        // Two animations at once, in two places of the tree.
        RepaintCase{"TwoAnimationsAtOnce",
                    [](auto& t) {
                        t.icon_->startRepeatingRotation(2.5);
                        ui::Animation::animate(1, [&] { t.list_->setAlpha(0.2); });
                        t.paintNow();
                        t.advance(0.2);
                        t.advance(0.3);
                    }},
        // A view fading out to nothing leaves the frame.
        RepaintCase{"FadedOut",
                    [](auto& t) {
                        ui::Animation::animate(0.5, [&] { t.title_->setAlpha(0); });
                        t.paintNow();
                        t.advance(0.3);
                        t.advance(0.3);
                    }},
        // The frame after the end shows the final state.
        RepaintCase{"EndedAnimation",
                    [](auto& t) {
                        ui::Animation::animate(0.5, [&] {
                            t.card_->setFrame({40, 100, 220, 100});
                            t.title_->setAlpha(0.5);
                        });
                        t.paintNow();
                        t.advance(0.25);
                        t.advance(0.5);
                    }},
        // The waiting screen's rings spreading out, fading and jumping back.
        RepaintCase{"SpreadingRings",
                    [](auto& t) {
                        auto rings = SplashAnimateView::create();
                        rings->setFrame({40, 60, 120, 120});
                        t.card_->addSubview(rings);
                        rings->animate(true);
                        t.paintNow();
                        for (int step = 0; step < 40; ++step) {
                            t.advance(SplashAnimateView::kRedrawSeconds);
                            if (t.host_->shownFrame() != t.host_->renderFrame())
                                ADD_FAILURE() << "differs at step " << step;
                        }
                    }}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

// While nothing but a turning view changes, a beat looks at that view alone, not at the tree.
TEST_F(HostWindowRepaintTest, ABeatOfATurningViewComparesThatViewAlone) {
    icon_->startRepeatingRotation(2.5);
    paintNow();
    for (double at : {0.1, 0.35}) {
        base::RunLoop::main().advance(at);
        const auto compared = host_->viewsCompared();
        ASSERT_TRUE(host_->refresh());
        EXPECT_EQ(host_->viewsCompared() - compared, 1u);
        paintNow();
        EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
    }
    // A change elsewhere: the whole tree is compared again.
    note_->setText("距您 0.8 公里");
    const auto compared = host_->viewsCompared();
    ASSERT_TRUE(host_->refresh());
    EXPECT_GT(host_->viewsCompared() - compared, 10u);
}

TEST_F(HostWindowRepaintTest, AStillTreeIsNotPaintedAgain) {
    const int frames = host_->framesPainted();
    const auto views = host_->painter().viewsPainted();
    // Values set to what they already are change nothing.
    card_->setBackgroundColor(ui::Color::gray(0.93));
    card_->setHidden(false);
    title_->setHidden(false);
    paintNow();
    EXPECT_FALSE(host_->refresh());
    paintNow();
    EXPECT_EQ(host_->framesPainted(), frames);
    EXPECT_EQ(host_->painter().viewsPainted(), views);
}

TEST_F(HostWindowRepaintTest, AViewPutBackWhereItWasIsNotPaintedAgain) {
    // As a poll does with the map's car markers: the same views taken off and put back.
    const int frames = host_->framesPainted();
    const auto views = host_->painter().viewsPainted();
    icon_->removeFromSuperview();
    title_->removeFromSuperview();
    card_->addSubview(title_);
    card_->addSubview(icon_);
    paintNow();
    EXPECT_EQ(host_->framesPainted(), frames);
    EXPECT_EQ(host_->painter().viewsPainted(), views);
}

TEST_F(HostWindowRepaintTest, AChangedViewIsPaintedWithWhatLiesUnderIt) {
    const auto views = host_->painter().viewsPainted();
    icon_->setTintColor(ui::Color::rgb(0, 0.5, 1));
    paintNow();
    const QRect place = pixelsOf(icon_->convertRect(icon_->bounds(), nullptr));
    EXPECT_TRUE(host_->lastRepainted().boundingRect().contains(place));
    EXPECT_LE(host_->lastRepainted().boundingRect().width(), place.width() + 8);
    // The icon and the window under it; the card beside it and the rest are left alone.
    EXPECT_EQ(host_->painter().viewsPainted() - views, 2u);
    EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
}

TEST_F(HostWindowRepaintTest, APaintLaterThanItsComparisonShowsTheMomentCompared) {
    // The icon slides; the paint comes after the clock moved on (a busy event loop), yet it
    // shows the icon where the comparison saw it, with no trace left of other places.
    ui::Animation::animate(1, [&] { icon_->setFrame({150, 20, 16, 16}); });
    paintNow();
    base::RunLoop::main().advance(0.3);
    ASSERT_TRUE(host_->refresh());
    const double compared = base::RunLoop::main().now();
    base::RunLoop::main().advance(0.2);
    // Only the paint Qt was asked for: a beat of the frame clock (real time, which a loaded
    // machine lets pass) would compare again, at the later time.
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::sendPostedEvents();
    const ui::Animation::HeldTime then(compared);
    EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
}

// A picture taken of the window (as a test's screenshots are) shows the tree, and a change the
// window had not painted yet still reaches its frame afterwards.
TEST_F(HostWindowRepaintTest, APictureTakenOfTheWindowShowsTheTreeAndLeavesItsFrameToItsPaints) {
    title_->setText("首都机场 T3 航站楼");
    const QImage picture =
        host_->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage fresh = host_->renderFrame();
    EXPECT_TRUE(picture == fresh);
    paintNow();
    EXPECT_TRUE(host_->shownFrame() == fresh);
}

TEST_F(HostWindowRepaintTest, TextLaidOutOnAThreadThatEndedIsLaidOutAgain) {
    // A clipped label and a field are laid out where they are painted: on the pool's thread.
    title_->setClipsToBounds(true);
    title_->setText("首都机场 T3 航站楼");
    auto field = ui::TextField::create({10, 36, 180, 20});
    field->setText("小李");
    card_->addSubview(field);
    paintNow();
    ASSERT_GE(host_->framesPainted(), 2);  // the first frame is painted on the window's thread
    // The pool's thread ends (Qt closes the font faces it opened), as an idle pool's thread
    // used to after 30 seconds; the next frames are painted on a new one, with the same texts.
    QThreadPool::globalInstance()->waitForDone();
    card_->setFrame({60, 120, 200, 90});
    paintNow();
    EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
    QThreadPool::globalInstance()->waitForDone();
    card_->setFrame({20, 80, 200, 90});
    paintNow();
    EXPECT_TRUE(host_->shownFrame() == host_->renderFrame());
}

TEST_F(HostWindowRepaintTest, ATransparentViewThatTurnsKeepsNoFrameClockRunning) {
    // Left transparent, it shows nothing at any beat, turning or not.
    auto spinner = box({120, 20, 30, 30}, ui::Color::black());
    spinner->setAlpha(0);
    spinner->startRepeatingRotation(1);
    card_->addSubview(spinner);
    paintNow();
    EXPECT_FALSE(host_->frameClockRunning());
    // Fading in, it is waited for until it shows.
    ui::Animation::animate(1, [&] { spinner->setAlpha(1); });
    paintNow();
    EXPECT_TRUE(host_->frameClockRunning());
}
