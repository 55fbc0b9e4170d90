/*
 * Feeds synthetic Qt mouse, key, input method and wheel events to a host window and checks what
 * the ui tree behind it did, then checks when the host paints, runs its frame clock and comes to
 * the front. Input goes through QApplication::sendEvent, which returns only after delivery, so
 * those tests can assert at once and need no visible window. Painting tests call show() first and
 * then wait, because frames come from the event loop. The text measurer and the main run loop are
 * process-wide, so whoever sets one clears it again at the end.
 */
#include "host/HostWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QWheelEvent>

#include "host/HostTextMeasurer.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/host/HostTestSupport.h"

namespace {

using hosttest::kScale;

// Counts how often the field reports Return, which is how a test sees that the key reached the
// delegate and not just the text.
struct ReturnWatcher : ui::TextFieldDelegate {
    int returns = 0;
    bool textFieldShouldReturn(ui::TextField&) override {
        ++returns;
        return true;
    }
};

class HostWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any view exists, and cleared in TearDown only after the host is gone, so the
        // host never outlives the measurer.
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->setBackgroundColor(ui::Color::white());
        window_->setHidden(false);
        // The host gets a function, not the window: it reads window_ at each call, so a test may
        // put another window there after SetUp and the host will find it.
        host_ = std::make_unique<host::HostWindow>([this] { return window_; }, kScale);
    }
    void TearDown() override {
        host_.reset();
        ui::TextMeasurer::setCurrent(nullptr);
    }

    // Takes a position in the window's points, as view frames are given, and multiplies by kScale
    // because Qt events carry the widget's pixels.
    void mouse(QEvent::Type type, QPointF points) {
        const QPointF pixels = points * kScale;
        QMouseEvent event(type, pixels, host_->mapToGlobal(pixels), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(host_.get(), &event);
    }
    void click(QPointF points) {
        mouse(QEvent::MouseButtonPress, points);
        mouse(QEvent::MouseButtonRelease, points);
    }
    // Sends the press alone, without a release. With the default empty text it stands for a key
    // that types nothing.
    void key(int code, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(host_.get(), &event);
    }

    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<host::HostWindow> host_;
};

TEST_F(HostWindowTest, AClickReachesTheButtonUnderIt) {
    // Frames are x, y, width, height: this button spans x 100 to 200 and the next one 150 to 250,
    // so they share 150 to 200. That makes x 120 the lower button's alone and x 175 common to
    // both.
    auto below = ui::Button::create(ui::Button::Type::Custom, {100, 100, 100, 50});
    auto above = ui::Button::create(ui::Button::Type::Custom, {150, 100, 100, 50});
    int belowTaps = 0, aboveTaps = 0;
    below->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++belowTaps; });
    above->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++aboveTaps; });
    window_->addSubview(below);
    // Added last, so it lies on top; swapping these two calls would swap who gets the shared
    // click.
    window_->addSubview(above);

    click({120, 125});  // only the lower button is here
    click({175, 125});  // both are here: the upper one takes it
    click({300, 300});  // nothing here
    // Exactly one: the click on the shared part must not reach the covered button as well.
    EXPECT_EQ(belowTaps, 1);
    EXPECT_EQ(aboveTaps, 1);
}

TEST_F(HostWindowTest, DraggingOffTheButtonIsNoTap) {
    auto button = ui::Button::create(ui::Button::Type::Custom, {100, 100, 100, 50});
    int taps = 0;
    button->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++taps; });
    window_->addSubview(button);
    mouse(QEvent::MouseButtonPress, {120, 125});
    // The button ends at y 150, so the pointer is well outside it when the release comes at y 400.
    mouse(QEvent::MouseMove, {120, 400});
    mouse(QEvent::MouseButtonRelease, {120, 400});
    EXPECT_EQ(taps, 0);
}

TEST_F(HostWindowTest, KeysAndInputMethodTextGoToTheFocusedField) {
    auto field = ui::TextField::create({20, 200, 335, 40});
    auto watcher = std::make_shared<ReturnWatcher>();
    field->setDelegate(watcher);
    window_->addSubview(field);
    // Focus comes from a click, as for a user; without it the keys below would have no field to go
    // to, hence the assertion.
    click({100, 220});
    ASSERT_TRUE(field->isFirstResponder());

    key(Qt::Key_1, QStringLiteral("1"));
    key(Qt::Key_3, QStringLiteral("3"));
    // Composed text arrives from an input method as one commit string rather than as key presses,
    // so it takes another way into the field.
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("北京西站"));
    QApplication::sendEvent(host_.get(), &chinese);
    key(Qt::Key_Backspace);
    key(Qt::Key_Shift);  // no text: nothing typed
    // Two digits and four committed characters make 13北京西站; Backspace takes the last one and Shift
    // adds nothing.
    EXPECT_EQ(field->text(), "13北京西");
    key(Qt::Key_Return);
    EXPECT_EQ(watcher->returns, 1);
}

TEST_F(HostWindowTest, ANumberPadFieldTakesOnlyWhatItsPadHas) {
    struct Case {
        ui::TextField::KeyboardType pad;
        const char* typed;
        std::string expected;
    };
    // Characters a pad lacks are dropped one by one while the rest stay: 1a3-5北 leaves 135. The
    // decimal pad keeps the ASCII point of 12.5 but drops the Arabic separator, so 1٫5 becomes 15.
    const Case cases[] = {{ui::TextField::KeyboardType::NumberPad, "1a3-5北", "135"},
                          {ui::TextField::KeyboardType::NumberPad, "1٣３5", "15"},  // 0 to 9 only
                          {ui::TextField::KeyboardType::DecimalPad, "1٫5", "15"},
                          {ui::TextField::KeyboardType::PhonePad, "+86 138*#", "+86138*#"},
                          {ui::TextField::KeyboardType::DecimalPad, "12.5元", "12.5"},
                          {ui::TextField::KeyboardType::Default, "a1 北", "a1 北"}};
    for (const auto& c : cases) {
        auto field = ui::TextField::create({20, 200, 335, 40});
        field->setKeyboardType(c.pad);
        window_->addSubview(field);
        click({100, 220});
        ASSERT_TRUE(field->isFirstResponder());
        // One event for each UTF-16 unit, which is a whole character for all the strings above.
        // The key code is unknown on purpose, so the text alone decides what is taken.
        for (QChar ch : QString::fromUtf8(c.typed)) key(Qt::Key_unknown, QString(ch));
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        // The next case puts its field at the same place, so this one leaves the window first.
        field->removeFromSuperview();
    }
}

TEST_F(HostWindowTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    auto scroll = ui::ScrollView::create({0, 100, 375, 200});
    // The offset can run from 0 to 1000 - 200 = 800, the height of the content less that of the
    // view.
    scroll->setContentSize({375, 1000});
    scroll->addSubview(ui::View::create({0, 0, 375, 1000}));
    window_->addSubview(scroll);
    auto wheel = [&](int notches) {
        const QPointF at(100 * kScale, 200 * kScale);
        // Qt counts 120 units of angle to a usual wheel notch, positive when turned away from the
        // user.
        QWheelEvent event(at, host_->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host_.get(), &event);
    };
    wheel(-2);  // towards the user: the content moves up
    // Two notches make 80 points, 40 each. Five back would give 80 - 200 = -120 and stop at 0; a
    // hundred down would give 4000 and stop at 800.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 80);
    wheel(5);  // never above the top
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    wheel(-100);  // nor below the end
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 800);
}

// A double click on a button that opens the next screen: the second click comes while that screen
// slides in, over its own button at the same place, and reaches nothing; once the screen is in
// place a click reaches it. The same holds for the wheel over a list.
TEST_F(HostWindowTest, ClicksAndTheWheelReachNothingWhileTheScreenChanges) {
    // On a virtual clock the transition moves only when the test advances it, so both clicks and
    // the wheel below surely fall within it, however slow the machine.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>()));
    int firstTaps = 0, nextTaps = 0;
    auto first = std::make_shared<ui::ViewController>();
    auto next = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::create(first);
    auto open = ui::Button::create(ui::Button::Type::Custom, {100, 200, 175, 50});
    open->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) {
        ++firstTaps;
        nav->pushViewController(next, true);
    });
    first->view()->addSubview(open);
    // Same frame as the first screen's button, so a second click let through would count on one of
    // the two, whichever screen took it.
    auto star = ui::Button::create(ui::Button::Type::Custom, {100, 200, 175, 50});
    star->addTarget(ui::Control::Event::TouchUpInside, [&](ui::Control&) { ++nextTaps; });
    auto list = ui::ScrollView::create({0, 300, 375, 200});
    list->setContentSize({375, 1000});
    next->view()->addSubview(star);
    next->view()->addSubview(list);
    window_->setRootViewController(nav);
    const auto wheel = [&] {
        const QPointF at(100 * kScale, 400 * kScale);
        QWheelEvent event(at, host_->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host_.get(), &event);
    };

    click({180, 225});
    click({180, 225});
    wheel();
    // Only the click that began the push counted: a second push, a tap on the new button or a
    // scrolled list would each show here.
    EXPECT_EQ(firstTaps, 1);
    EXPECT_EQ(nextTaps, 0);
    EXPECT_EQ(list->contentOffset().y, 0);

    // Runs the whole transition at once; the same click and wheel turn must now get through.
    base::RunLoop::main().advance(ui::Window::kTransitionDuration);
    click({180, 225});
    wheel();
    EXPECT_EQ(nextTaps, 1);
    EXPECT_GT(list->contentOffset().y, 0);
    // The screens are let go while the run loop is still there, then the loop is cleared so that
    // later tests do not run on this virtual clock.
    window_->setRootViewController(nullptr);
    base::RunLoop::setMain(nullptr);
}

TEST_F(HostWindowTest, TheWindowRepaintsAfterAChange) {
    host_->show();
    ASSERT_TRUE(hosttest::waitFor([&] { return host_->framesPainted() > 0; }, 5000));
    const int before = host_->framesPainted();
    // Lets queued work run first; an equal count taken straight away would prove nothing.
    ASSERT_TRUE(hosttest::runQueued());
    EXPECT_EQ(host_->framesPainted(), before);  // nothing changed: no repaint
    window_->setBackgroundColor(ui::Color::black());
    ASSERT_TRUE(hosttest::waitFor([&] { return host_->framesPainted() > before; }, 5000));
    // No view covers this pixel, so it shows the window's own background.
    EXPECT_EQ(host_->renderFrame().pixelColor(10, 10), QColor(Qt::black));
}

TEST_F(HostWindowTest, TheFrameClockRunsOnlyWhileSomethingAnimates) {
    host_->show();
    ASSERT_TRUE(hosttest::waitFor([&] { return host_->framesPainted() > 0; }, 5000));
    EXPECT_FALSE(host_->frameClockRunning());  // a still window sleeps

    auto spinner = ui::View::create({10, 10, 20, 20});
    window_->addSubview(spinner);
    spinner->startRepeatingRotation(1.0);
    ASSERT_TRUE(hosttest::waitFor([&] { return host_->frameClockRunning(); }, 5000));
    // Counted once the clock runs. Three more frames are asked for because a single one could come
    // from adding the view.
    const int before = host_->framesPainted();
    // The spin changes nothing in the tree, yet frame after frame shows it.
    EXPECT_TRUE(hosttest::waitFor([&] { return host_->framesPainted() >= before + 3; }, 5000));

    spinner->stopRepeatingRotation();
    EXPECT_TRUE(hosttest::waitFor([&] { return !host_->frameClockRunning(); }, 5000));
}

// A later start of the program brings the running app's window back, hidden or minimized.
TEST_F(HostWindowTest, BroughtToTheFrontTheWindowIsShownAndNoLongerMinimized) {
    host_->showMinimized();
    // Asserted first, since otherwise the check after bringToFront could pass without anything
    // having been restored.
    ASSERT_TRUE(host_->isMinimized());
    host_->bringToFront();
    EXPECT_TRUE(host_->isVisible());
    EXPECT_FALSE(host_->isMinimized());
    host_->hide();
    host_->bringToFront();
    EXPECT_TRUE(host_->isVisible());
}

// At a first start the launch screen moves on as soon as it appeared: its appearance waits for
// the window's first frame, so that frame shows it alone, and the next screen comes after it.
TEST_F(HostWindowTest, AWindowWaitingForTheScreenAppearsAfterItsFirstFrame) {
    struct Launch : ui::ViewController {
        int appeared = 0;
        void viewDidAppear(bool) override { ++appeared; }
    };
    // A process-wide switch, on only while this window is set up and off again before the first
    // assertion, which could leave the test early.
    ui::Window::setAppearanceWaitsForScreen(true);
    auto launch = std::make_shared<Launch>();
    window_ = ui::Window::create({0, 0, 375, 667});
    window_->setRootViewController(launch);
    window_->makeKeyAndVisible();
    ui::Window::setAppearanceWaitsForScreen(false);
    // Stays -1 if no frame was painted, so 0 below means both that a frame came and that the
    // screen had not appeared by then.
    int appearedAtFirstFrame = -1;
    QObject::connect(
        host_.get(), &host::HostWindow::framePainted, host_.get(),
        [&] { appearedAtFirstFrame = launch->appeared; }, Qt::SingleShotConnection);
    host_->show();
    ASSERT_TRUE(hosttest::waitFor([&] { return launch->appeared > 0; }, 5000));
    EXPECT_EQ(appearedAtFirstFrame, 0);
    EXPECT_FALSE(window_->isWaitingForScreen());
    // Gives a second, queued appearance the chance to run, so that the count of one means once and
    // not merely once so far.
    ASSERT_TRUE(hosttest::runQueued());
    EXPECT_EQ(launch->appeared, 1);
    window_->setRootViewController(nullptr);
}

// At two pixels a point, a window whose size in points is not whole (375 x 1.31 = 491.25 wide)
// has a frame a pixel wider than Qt's buffer of it; the frame shown is still the tree's. Qt takes
// its pixel ratio once, at start: the scales are tried in a run of this program of its own.
TEST(HostWindowPixelRatioTest, TheFrameShownIsTheTreesAtEveryScale) {
    // The variable tells the two runs apart: without it the test starts this same program with the
    // scale set and judges it by its exit code; the child finds it set, skips this block and does
    // the real checks, so it starts no further child.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") != QStringLiteral("2")) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        run.setProcessEnvironment(environment);
        // Puts the child's output and errors in one stream, so its failed checks appear in the
        // message below.
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=HostWindowPixelRatioTest.*")});
        ASSERT_TRUE(run.waitForFinished(hosttest::kWaitCeilingMs));
        EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
        return;
    }
    // No fixture here, so the test sets and clears the measurer itself.
    ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
    auto window = ui::Window::create({0, 0, 375, 667});
    window->setBackgroundColor(ui::Color::white());
    window->setHidden(false);
    auto card = ui::View::create({20, 80, 200, 90});
    card->setBackgroundColor(ui::Color::rgb(0.2, 0.4, 1));
    window->addSubview(card);
    // 2.0 gives whole sizes (750 x 1334) as the plain case; the others give fractions, such as 375
    // x 1.35 = 506.25.
    for (const double scale : {2.0, 1.31, 1.35, 1.37, 1.5}) {
        SCOPED_TRACE(scale);
        // A fresh host for each scale over the same window, destroyed before the next is made.
        host::HostWindow host([&] { return window; }, scale);
        host.show();
        ASSERT_EQ(host.devicePixelRatioF(), 2);
        ASSERT_TRUE(hosttest::waitFor([&] { return host.framesPainted() > 0; }));
        EXPECT_TRUE(host.shownFrame() == host.renderFrame());
    }
    ui::TextMeasurer::setCurrent(nullptr);
}

}  // namespace
