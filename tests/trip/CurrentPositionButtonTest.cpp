// The map's current-position button on the trip screens, whose map starts below their header:
// it stands where it does on the home screen, 22.5 points from the left and 160.5 above the
// bottom of the screen, wholly on the screen.
#include <gtest/gtest.h>

#include "src/model/DriverHasSingleEntity.h"
#include "src/trip/WaitingForReplyViewController.h"
#include "src/trip/WaitingOnTheTrainViewController.h"
#include "tests/trip/TripScreenFixture.h"

namespace {

class CurrentPositionButtonTest : public TripScreenFixture {
  protected:
    static void expectOnScreen(ui::ViewController& screen) {
        auto button = ZRMapView::sharedZRMapView()->userLocationButton;
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isHidden());
        const ui::Rect area = screen.view()->bounds();
        const ui::Rect shown = button->convertRect(button->bounds(), screen.view().get());
        EXPECT_DOUBLE_EQ(shown.midX(), 22.5);
        EXPECT_DOUBLE_EQ(shown.midY(), area.height() - 160.5);
        EXPECT_GE(shown.minY(), 0);
        EXPECT_LE(shown.maxY(), area.height());
    }
};

TEST_F(CurrentPositionButtonTest, StandsWhollyOnTheWaitingAndTheDriverScreens) {
    auto waiting = WaitingForReplyViewController::create();
    waiting->carType = 0;
    waiting->orderId = "1001";
    waiting->maxNoticedDriverCount = 5;
    waiting->startAddress = std::make_shared<MapModel>();
    waiting->dictioanry = std::make_shared<base::Json>(
        base::Json{{"type", "0"}, {"uid", "25"}, {"token", "a-token"}});
    pushScreen(waiting);
    {
        SCOPED_TRACE("waiting");
        expectOnScreen(*waiting);
    }

    auto driver = WaitingOnTheTrainViewController::create();
    driver->setOrderId("1001");
    driver->hasSingleEntity = DriverHasSingleEntity::transfromToEntityWithDictionary(
        {{"phone", "13900000000"}, {"name", "王师傅"}});
    driver->startAddress = std::make_shared<MapModel>();
    pushScreen(driver);
    {
        SCOPED_TRACE("driver");
        expectOnScreen(*driver);
    }
}

}  // namespace
