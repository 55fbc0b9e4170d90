// The road of a booking through the real map search of the fake back-end: home, "现在用车",
// the place search, the choice, the confirmation of each car type and the call.
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "tests/ride/BookingFixture.h"
#include "tools/fake_backend/RoutesBooking.h"

namespace {

constexpr const char* kCallCar = fake::RoutesBooking::kCallCar;
constexpr const char* kBudget = fake::RoutesBooking::kBudget;

// The fixture's own set-up runs first and the map search is switched afterwards. From then on,
// results come back over requests, so the test waits for them instead of handing in answers.
class BookingRoadTest : public BookingFixture {
  protected:
    void SetUp() override {
        BookingFixture::SetUp();
        useTheBackendsMapSearch();
    }
    // Gives null when the top screen is of another type, so a push that failed or led elsewhere
    // stops at the ASSERT_TRUE after it.
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
};

TEST_F(BookingRoadTest, FromTheHomeScreenToTheCallOfEachCarType) {
    signIn();
    showHome();
    ASSERT_TRUE(closeBanners());
    advance(1);
    position->sendFix(30.5810, 114.2980);
    ASSERT_TRUE(waitFor([&] { return headerText(0) == "人民政府"; }));

    struct Case {
        int item;  // on the service-type selector: 0 VIP car, 1 taxi, 2 designated driver
        std::string type;
        bool estimate;
    };
    // The position on the selector is not the number sent: position 1 goes out as type "0",
    // position 0 as "3" and position 2 as "2".
    for (const Case& c : std::vector<Case>{{1, "0", false}, {0, "3", true}, {2, "2", true}}) {
        ASSERT_TRUE(test::tap(home->dacheTypeSelectView->viewWithTag(
            JNDacheTypeSelectView::kButtonTagBase + c.item)));
        ASSERT_TRUE(test::tap(test::findByText(home->homePageFooterView, "现在用车")));
        advance(1);
        auto search = top<NowtakeataxiViewController>();
        ASSERT_TRUE(search) << c.type;
        ASSERT_TRUE(test::type(search->searchTextField, "火车站"));
        // Waiting for the name as well as for a row matters, because row 0 is the one chosen
        // below.
        ASSERT_TRUE(waitFor([&] {
            return !search->arrayShow().empty() && search->arrayShow()[0]->mName == "青澜市火车站";
        })) << c.type;
        // Counted before the row is chosen, since the estimate may be asked for as soon as the
        // confirmation opens.
        const auto budgets = backend.requestCount(kBudget);
        ASSERT_TRUE(test::select(search->table(), 0));
        advance(1);
        auto confirmation = top<InfoConfirmationViewController>();
        ASSERT_TRUE(confirmation) << c.type;
        if (c.estimate) {
            ASSERT_TRUE(waitFor([&] { return confirmation->dis > 0; })) << c.type;
            // This screen's own estimate: the one of the car type before is in already.
            ASSERT_TRUE(waitFor([&] { return backend.requestCount(kBudget) > budgets; }));
            EXPECT_EQ(backend.lastRequestTo(kBudget)->field("distance"),
                      std::to_string(confirmation->dis));
        }
        // The back-end counts over all rounds, so a new call shows only as a rise above this
        // number.
        const auto calls = backend.requestCount(kCallCar);
        ASSERT_TRUE(test::tap(confirmation->btnCalltaxi));
        ASSERT_TRUE(waitFor([&] {
            return backend.requestCount(kCallCar) > calls && !confirmation->orderId.empty();
        })) << c.type;
        const auto sent = backend.lastRequestTo(kCallCar);
        EXPECT_EQ(sent->field("type"), c.type);
        EXPECT_EQ(sent->field("uid"), "25");
        EXPECT_EQ(sent->field("strat_addr"), "人民政府");
        EXPECT_EQ(sent->field("end_addr"), "青澜市火车站");
        EXPECT_EQ(sent->field("end_lat"), "30.586800");
        // A float near 114 moves in steps of about 0.0000076, so six decimals show its rounding:
        // 114.3187 prints as 114.318703.
        EXPECT_EQ(sent->field("end_lon"), "114.318703");
        // The tip goes with the taxi alone; the other two types must leave the field out, not send
        // it empty.
        EXPECT_EQ(sent->has("tip"), c.type == "0");
        // The next round taps the home screen's selector and footer, so the search and
        // confirmation pages must be gone first.
        nav->popToRootViewController(false);
        advance(1);
    }
}

}  // namespace
