/*
 * Puts a called-car marker's view in a window and reads its labels and frames, to pin down what
 * the bubble shows for a car type and a data object. Car type 0 gives the coming-car layout with
 * minutes and distance, types 1 and 2 give the fare layout, and another number gives neither. The
 * car type builds the labels and the object only fills them, so the type is set first. Label
 * pointers of a layout that is not in use are null, which is how the tests tell the layouts apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/ride/JNCustomAnnotation.h"
#include "src/trip/WaitingOnCarAnnotationView.h"
#include "tests/support/UiTest.h"

namespace {

using base::Json;

class CalledCarMarkerTest : public test::UiTest {
  protected:
    // The car type goes before the object because the labels the object fills exist only once the
    // type is known. The view is laid out by settle() before it is returned, so callers can read
    // frames at once. Callers that loop remove the view themselves.
    std::shared_ptr<WaitingOnCarAnnotationView> view(long carType, const std::any& object) {
        auto marker = JNCustomAnnotation::create({30.58, 114.30}, JNCustomAnnotation::kCalledCar);
        auto v = WaitingOnCarAnnotationView::initWithAnnotation(
            marker, "WaitingOnCarAnnotationReuseIndetifier");
        v->setCarType(carType);
        v->setObject(object);
        window->addSubview(v);
        settle();
        return v;
    }
    // The amounts stay strings, as the labels repeat them digit for digit. Mind the field names:
    // nmoney is the distance fee and tmoney the time fee.
    static std::shared_ptr<VIPCarJiJiaEntity> fare(const char* money, const char* distance,
                                                   const char* distanceFee, const char* time,
                                                   const char* timeFee) {
        auto f = std::make_shared<VIPCarJiJiaEntity>();
        f->money = money;
        f->dictance = distance;
        f->nmoney = distanceFee;
        f->time = time;
        f->tmoney = timeFee;
        return f;
    }
};

TEST_F(CalledCarMarkerTest, BubbleAndCarSitInTheMarkersBox) {
    auto v = view(0, Json{{"distance", 1}, {"time", 1}});
    // The parts fill the box exactly: two halves of 102.5 make the width of 205, the car's middle
    // is 91 + 23 / 2 = 102.5, and its bottom is 63 + 19 = 82.
    EXPECT_EQ(WaitingOnCarAnnotationView::waitingOnCarAnnotationViewBounds(),
              (ui::Rect{0, 0, 205, 82}));
    EXPECT_EQ(v->leftImageView->frame(), (ui::Rect{0, 0, 102.5, 60}));
    EXPECT_EQ(v->rightImageView->frame(), (ui::Rect{102.5, 0, 102.5, 60}));
    EXPECT_EQ(v->carImageView->frame(), (ui::Rect{91, 63, 23, 19}));
    EXPECT_TRUE(v->leftImageView->image());
    EXPECT_TRUE(v->carImageView->image());
}

TEST_F(CalledCarMarkerTest, ComingCarShowsMinutesAndDistance) {
    struct Case {
        std::any object;
        const char* minutes;
        const char* distance;
    };
    // A missing key, a JSON array and an empty object all read as zero, and a time given as a
    // string is accepted. 2.005 shows as 2.00 because the nearest double lies just below 2.005, so
    // rounding to two places goes down.
    for (const Case& c : std::vector<Case>{
             {Json{{"distance", 1.234}, {"time", 7}}, "7", "距起点还有1.23公里"},
             {Json{{"distance", 12}, {"time", 0}}, "0", "距起点还有12.00公里"},
             {Json{{"distance", 2.005}}, "0", "距起点还有2.00公里"},
             {Json{{"time", "9"}}, "9", "距起点还有0.00公里"},
             {Json::array({1, 2}), "0", "距起点还有0.00公里"},
             {std::any(), "0", "距起点还有0.00公里"},
         }) {
        auto v = view(0, c.object);
        EXPECT_EQ(v->timeLabel->text(), c.minutes);
        EXPECT_EQ(v->timeUnitLabel->text(), "分钟");
        EXPECT_EQ(v->distanceLabel->text(), c.distance);
        // The fare labels must not exist in this layout, not merely be empty.
        EXPECT_FALSE(v->priceYuanLabel);
        // Minutes centred 29 from the left and 18 down; the distance right of the separator.
        EXPECT_NEAR(v->timeLabel->frame().midX(), 29, 0.01);
        EXPECT_NEAR(v->timeLabel->frame().midY(), 18, 0.01);
        EXPECT_EQ(v->timeUnitLabel->frame().y(), v->timeLabel->frame().maxY());
        EXPECT_EQ(v->distanceLabel->frame().x(), 68);
        EXPECT_NEAR(v->distanceLabel->frame().midY(), 25, 0.01);
        v->removeFromSuperview();
    }
}

TEST_F(CalledCarMarkerTest, FareShowsYuanDecimalsAndBothFees) {
    struct Case {
        std::shared_ptr<VIPCarJiJiaEntity> fare;
        const char *yuan, *decimals, *distanceLine, *timeLine;
    };
    // The amount is split at its dot: "23.50" gives "23" and ".50". With no dot, as in "108", the
    // whole text is the yuan part and the decimals label keeps a lone ".". The fees and the
    // distance are copied unrounded, so "5.2" does not become "5.20".
    for (const Case& c : std::vector<Case>{
             {fare("23.50", "5.2", "15.60", "12", "7.90"), "23", ".50", "里程费(5.2公里) 15.60元",
              "时长费(12) 7.90元"},
             {fare("0.00", "0.00", "0.00", "0", "0.00"), "0", ".00", "里程费(0.00公里) 0.00元",
              "时长费(0) 0.00元"},
             {fare("108", "40", "90", "30", "18"), "108", ".", "里程费(40公里) 90元",
              "时长费(30) 18元"},
         }) {
        // Both types must give the same fare layout for the same entity.
        for (const long carType : {1L, 2L}) {
            auto v = view(carType, c.fare);
            EXPECT_EQ(v->priceYuanLabel->text(), c.yuan);
            EXPECT_EQ(v->priceDotLabel->text(), c.decimals);
            EXPECT_EQ(v->priceUnitLabel->text(), "元");
            EXPECT_EQ(v->distancePriceLabel->text(), c.distanceLine);
            EXPECT_EQ(v->timePriceLabel->text(), c.timeLine);
            EXPECT_FALSE(v->timeLabel);
            // Decimals above the unit, both right of the yuan; the fees above and below 25.
            EXPECT_EQ(v->priceDotLabel->frame().maxY(), 25);
            EXPECT_EQ(v->priceUnitLabel->frame().y(), 25);
            EXPECT_EQ(v->priceDotLabel->frame().x(), v->priceYuanLabel->frame().maxX() + 2);
            EXPECT_EQ(v->distancePriceLabel->frame().maxY(), 25);
            EXPECT_EQ(v->timePriceLabel->frame().y(), 25);
            v->removeFromSuperview();
        }
    }
}

TEST_F(CalledCarMarkerTest, FareLayoutGivenSomethingElseKeepsItsPlaceholders) {
    // The fare layout expects a VIPCarJiJiaEntity. A JSON object, right for car type 0, is ignored
    // here, so the texts set when the labels were built remain.
    auto v = view(1, Json{{"distance", 3}, {"time", 4}});
    EXPECT_EQ(v->priceYuanLabel->text(), "-");
    EXPECT_EQ(v->priceDotLabel->text(), ".--");
    EXPECT_EQ(v->distancePriceLabel->text(), "里程费(-.-公里) -.--元");
    EXPECT_EQ(v->timePriceLabel->text(), "时长费(-) -.--元");
}

TEST_F(CalledCarMarkerTest, ANewCarTypeReplacesTheLabels) {
    auto v = view(0, Json{{"distance", 3}, {"time", 4}});
    const auto before = v->subviews().size();
    // Setting the same type again must not pile a second set of labels on the first, hence the
    // comparison of subview counts.
    v->setCarType(0);
    EXPECT_EQ(v->subviews().size(), before);
    v->setCarType(1);
    EXPECT_FALSE(v->timeLabel);
    EXPECT_TRUE(v->priceYuanLabel);
    // A type with no layout still takes the old labels away. The view is then left with null label
    // pointers, which setObject has to cope with.
    v->setCarType(7);
    EXPECT_FALSE(v->priceYuanLabel);
    EXPECT_FALSE(v->timeLabel);
    v->setObject(Json{{"distance", 3}});  // shows nothing, breaks nothing
}

}  // namespace
