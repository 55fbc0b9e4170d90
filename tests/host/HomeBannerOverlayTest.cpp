// The home screen's banner overlay in the desktop window: a click lands on what is drawn where
// the pointer is, the overlay's close button included, though the navigation bar lies under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "host/HostWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "src/ride/HomePageViewController.h"
#include "src/screens/LoginViewController.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/PicturesTest.h"
#include "tests/support/ScreenTest.h"

namespace {

using hosttest::kScale;

class HomeBannerOverlayTest : public hosttest::PicturesTest<test::ScreenTest> {
  protected:
    void SetUp() override {
        PicturesTest::SetUp();
        host_ = std::make_unique<host::HostWindow>([this] { return window; }, kScale);
    }
    void TearDown() override {
        host_.reset();
        PicturesTest::TearDown();
    }

    // A left click at a point of the window, as the desktop delivers it.
    void click(ui::Point points) {
        const QPointF pixels(points.x * kScale, points.y * kScale);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, pixels, host_->mapToGlobal(pixels), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(host_.get(), &event);
        }
        settle();
    }
    // The home screen as the app starts it, its overlay showing the banners.
    std::shared_ptr<HomePageViewController> startAtHome() {
        launch();
        advance(1);
        auto home = std::dynamic_pointer_cast<HomePageViewController>(topScreen());
        if (!home) return nullptr;
        if (!waitUntil([&] { return home->bannerView->bannerScrollView != nullptr; }))
            return nullptr;
        advance(1);
        return home;
    }

    std::unique_ptr<host::HostWindow> host_;
};

TEST_F(HomeBannerOverlayTest, TheCloseButtonOverTheBarClosesTheOverlayAndOpensNothing) {
    auto home = startAtHome();
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->bannerView->isHidden());
    auto close = home->bannerView->noBtn;
    const ui::Rect drawn = close->convertRect(close->bounds(), nullptr);
    const ui::Rect bar = home->navigationController()->navigationBar()->convertRect(
        home->navigationController()->navigationBar()->bounds(), nullptr);
    ASSERT_TRUE(drawn.intersects(bar));  // the case at hand: the button lies over the bar

    click({drawn.midX(), drawn.midY()});
    EXPECT_TRUE(home->bannerView->isHidden());
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(std::dynamic_pointer_cast<LoginViewController>(topScreen()), nullptr);
}

// Anywhere over the bar the overlay is what the pointer is on: the close button closes it, the
// rest of the cover keeps it open, and the bar's buttons under it never hear of the click.
TEST_F(HomeBannerOverlayTest, EveryClickOverTheBarLandsOnTheOverlay) {
    auto home = startAtHome();
    ASSERT_NE(home, nullptr);
    auto nav = home->navigationController();
    const ui::Rect bar = nav->navigationBar()->convertRect(nav->navigationBar()->bounds(), nullptr);
    auto close = home->bannerView->noBtn;
    const ui::Rect button = close->convertRect(close->bounds(), nullptr);
    for (double y = 1; y < bar.maxY(); y += 3)
        for (double x = 1; x < bar.maxX(); x += 3) {
            home->bannerView->showAgain();
            settle();
            click({x, y});
            ASSERT_EQ(topScreen(), home) << "a click at " << x << ", " << y;
            ASSERT_EQ(home->bannerView->isHidden(), button.contains({x, y}))
                << "a click at " << x << ", " << y;
        }
}

}  // namespace
