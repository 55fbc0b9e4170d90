// The app's own screens, driven as a passenger would against the fake back-end on the virtual
// clock, each written as a picture under the build folder (pictures/app/) to be looked at after
// the tests. The checks are what a passenger would notice, not exact layouts.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/ActionSheetPicker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/app/GudeViewController.h"
#include "src/model/ZRLoginDefault.h"
#include "src/ride/BannerImageLoader.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/InfoConfirmationViewController.h"
#include "src/ride/LeftView.h"
#include "src/ride/NowtakeataxiViewController.h"
#include "src/ride/OrderRemarkViewController.h"
#include "src/ride/TaxiAttachInfoView.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/LoginViewController.h"
#include "src/screens/NameViewController.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/PicturesTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesAccount.h"

namespace {

using fake::FakeAnswer;

constexpr const char* kCars = "passenger_v_1_2/index/getdrivers";
using hosttest::kScale;

// The app as the platform starts it (as the start-up tests do), with the real text measurer
// and the outside services replaced by doubles.
class AppScreensPicturesTest : public hosttest::PicturesTest<test::ScreenTest> {
  protected:
    // Every picture here is of the whole screen.
    QImage picture(ui::View& view, const std::string& name) {
        const QImage image = PicturesTest::picture(view, name);
        EXPECT_EQ(image.size(), QSize(750, 1334)) << name;
        return image;
    }
};

// The colour at a point of the screen (in points).
QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(int(x * kScale), int(y * kScale));
}

// Whether the taxis' yellow shows anywhere in the picture.
bool hasCarYellow(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() > 170 && c.blue() < 80) return true;
        }
    return false;
}

sdk::ReGeocodeResponse geocoded(const std::string& name) {
    return FakeMapSearchClient::reGeocodeAnswer(name);
}

void expectThemeGreen(const QColor& c) {
    EXPECT_NEAR(c.red(), 34, 3);
    EXPECT_NEAR(c.green(), 168, 3);
    EXPECT_NEAR(c.blue(), 44, 3);
}

TEST_F(AppScreensPicturesTest, EveryScreenOfTheStartAndSignInRoadIsPainted) {
    backend.script(
        kCars,
        FakeAnswer::json(
            {{"flag", 1},
             {"taxi", base::Json::array({{{"latitude", "30.5801"}, {"longitude", 114.2970}},
                                         {{"latitude", "30.5822"}, {"longitude", 114.2990}}})},
             {"zhuan", base::Json::array({{{"latitude", "30.5815"}, {"longitude", 114.2965}}})}}));
    launch();

    // The launch advertisement: the first start shows the built-in image and moves on at once.
    auto gude = std::dynamic_pointer_cast<GudeViewController>(window->rootViewController());
    ASSERT_NE(gude, nullptr);
    const QImage launch = picture(*gude->view(), "launch-advertisement");
    EXPECT_GT(coloursIn(launch), 4u);
    advance(1);
    auto home = std::dynamic_pointer_cast<HomePageViewController>(topScreen());
    ASSERT_NE(home, nullptr);

    // The home screen with its banner overlay, once the banners and their images are in.
    ASSERT_TRUE(waitFor([&] { return home->bannerView->bannerScrollView != nullptr; }));
    auto bannerImage = [&](int i) {
        auto v = std::dynamic_pointer_cast<ui::ImageView>(
            home->bannerView->bannerScrollView->viewWithTag(HomeBannerView::kBannerTagBase + i));
        return v ? v->image() : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return bannerImage(0) != nullptr; }));
    advance(0);
    const QImage banners = picture(*window, "home-banners");
    EXPECT_GT(coloursIn(banners), 4u);
    // The overlay dims the bar: still green-ish, but no longer the bar's own green.
    const QColor dimmedBar = at(banners, 5, 5);
    EXPECT_GT(dimmedBar.green(), dimmedBar.red() + 20);
    EXPECT_LT(dimmedBar.green(), 160);

    // The home screen after the overlay is closed, with the cars around the passenger's place.
    ASSERT_TRUE(test::tap(home->bannerView->noBtn));
    advance(1);
    position->sendFix(30.5812, 114.2978);
    auto client = search();
    ASSERT_TRUE(client && !client->reGeocodes.empty());
    client->answer(client->reGeocodes.back(), geocoded("青澜市人民政府"));
    advance(2);
    ASSERT_TRUE(waitUntil([&] {
        return backend.requestCount(kCars) > 0 && !home->isUpdatingCarLocation &&
               !home->mapView->mapView->markers().empty();
    }));
    const QImage cars = picture(*window, "home");
    expectThemeGreen(at(cars, 5, 5));
    expectThemeGreen(at(cars, 120, 40));
    EXPECT_GT(coloursIn(cars), 8u);
    EXPECT_NE(test::findByText(window, "人民政府"), nullptr);
    EXPECT_TRUE(hasCarYellow(cars.copy(0, int(112 * kScale), cars.width(), int(400 * kScale))));

    // The side menu over the home screen.
    home->showLeftView();
    advance(1);
    const QImage menu = picture(*window, "side-menu");
    // The rows' arrows keep their proportions.
    EXPECT_EQ(hosttest::ScreenDefects::squashedImages(*window), std::vector<std::string>{});
    EXPECT_GT(coloursIn(menu), 4u);
    EXPECT_LT(qGray(menu.pixel(int(40 * kScale), int(500 * kScale))), 60);  // the dark menu
    home->hideLeftView();
    advance(1);

    // The sign-in screen, empty.
    const auto& right = home->navigationItem().rightBarButtonItems();
    ASSERT_FALSE(right.empty());
    ASSERT_TRUE(test::tap(right.back()->customView()));
    advance(1);
    auto login = std::dynamic_pointer_cast<LoginViewController>(topScreen());
    ASSERT_NE(login, nullptr);
    const QImage signIn = picture(*window, "sign-in");
    expectThemeGreen(at(signIn, 5, 5));
    EXPECT_GT(coloursIn(signIn), 4u);

    // With a phone number typed and the code asked for: the button counts down.
    ASSERT_TRUE(test::type(login->textTel, fake::kPhoneWithoutNickname));
    ASSERT_TRUE(test::tap(login->btnyz));
    ASSERT_TRUE(
        waitUntil([&] { return backend.requestCount("passenger_v_1_2/user/sendCaptcha") > 0; }));
    EXPECT_NE(login->btnyz->currentTitle().find("秒后点击"), std::string::npos);
    const QImage countdown = picture(*window, "sign-in-countdown");
    EXPECT_NE(countdown, signIn);

    // The nickname screen of a passenger who has none yet.
    ASSERT_TRUE(test::type(login->textyz, fake::kSandboxSmsCode));
    ASSERT_TRUE(test::tap(login->btnOK));
    ASSERT_TRUE(waitUntil(
        [&] { return std::dynamic_pointer_cast<NameViewController>(topScreen()) != nullptr; }));
    const QImage nickname = picture(*window, "nickname");
    expectThemeGreen(at(nickname, 5, 5));
    EXPECT_GT(coloursIn(nickname), 4u);

    // Signed in: the home screen's bar gains the menu and gift buttons, and the menu opened by
    // its button shows the nickname.
    auto name = std::dynamic_pointer_cast<NameViewController>(topScreen());
    ASSERT_TRUE(test::type(name->textName, "小李"));
    ASSERT_TRUE(test::tap(name->btnOK));
    ASSERT_TRUE(waitUntil([&] { return ZRLoginDefault::onLogining(); }));
    advance(1);
    ASSERT_EQ(topScreen(), home);
    const QImage signedIn = picture(*window, "home-signed-in");
    expectThemeGreen(at(signedIn, 120, 40));
    const auto& left = home->navigationItem().leftBarButtonItems();
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(test::tap(left.back()->customView()));
    advance(1);
    picture(*window, "side-menu-signed-in");
    EXPECT_NE(test::findByText(window, "小李"), nullptr);
}

// The booking screens and their pop-ups, each written as a picture: the address shortcuts with
// the confirmation box, the place search with its results, the confirmation of each car type
// with the tip choices, the remark page and the booking-time picker.
TEST_F(AppScreensPicturesTest, TheBookingScreensArePainted) {
    signIn();
    auto user = ZRLoginDefault::currentUser();
    user->homeAddress = "青澜市火车站";
    user->homeAddressLatitude = "30.5868";
    user->homeAddressLongitude = "114.3187";
    user->userLocation = "江宁省";
    // The passenger keeps the addresses above: the refresh from the server brings nothing.
    backend.script("passenger_v_1_2/user/getUserInfo",
                   FakeAnswer::json({{"flag", 0}, {"error", ""}}));
    auto home = HomePageViewController::create();
    auto nav = BaseNavViewController::create(home);
    show(nav);
    ASSERT_TRUE(waitFor([&] { return home->bannerView->bannerScrollView != nullptr; }));
    ASSERT_TRUE(test::tap(home->bannerView->noBtn));
    advance(1);
    position->sendFix(30.5812, 114.2978);
    search()->answer(search()->reGeocodes.back(), geocoded("青澜市人民政府"));
    advance(1);

    // The address shortcuts and their confirmation box.
    ASSERT_TRUE(test::tap(home->homePageFooterView->viewWithTag(1)));
    advance(1);
    auto panel = home->addressShortcuts();
    ASSERT_TRUE(panel);
    EXPECT_GT(coloursIn(picture(*window, "address-shortcuts")), 4u);
    ASSERT_TRUE(test::tap(panel->viewWithTag(10)));
    advance(1);
    ASSERT_TRUE(panel->cusAlertView);
    EXPECT_GT(coloursIn(picture(*window, "address-shortcut-confirmation")), 4u);
    ASSERT_TRUE(
        test::tap(panel->cusAlertView->viewWithTag(CustomAddressAlertview::kButtonTagBase)));
    ASSERT_TRUE(test::tap(panel->viewWithTag(ComAddressView::kCloseTag)));
    advance(1);

    // The place search with the places found.
    ASSERT_TRUE(test::tap(test::findByText(home->homePageFooterView, "现在用车")));
    advance(1);
    auto page = std::dynamic_pointer_cast<NowtakeataxiViewController>(topScreen());
    ASSERT_TRUE(page);
    ASSERT_TRUE(test::type(page->searchTextField, "青澜"));
    sdk::PlaceSearchResponse found;
    for (const char* name : {"青澜市火车站", "青澜大厦", "青澜市第一医院", "青澜国际机场"}) {
        sdk::MapSearchPlace p;
        p.name = name;
        p.address = std::string(name) + "路1号";
        p.province = "江宁省";
        p.location = {30.5868, 114.3187};
        found.pois.push_back(p);
    }
    auto client = searches->clients.back();
    client->answer(client->keywordSearches.back(), found);
    advance(1);
    EXPECT_GT(coloursIn(picture(*window, "place-search")), 4u);

    // The taxi confirmation with the tip choices open, the remark page and the picker.
    ASSERT_TRUE(test::select(page->table(), 0));
    advance(1);
    auto confirmation = std::dynamic_pointer_cast<InfoConfirmationViewController>(topScreen());
    ASSERT_TRUE(confirmation);
    EXPECT_GT(coloursIn(picture(*window, "confirmation-taxi")), 4u);
    auto extras = confirmation->taxiAttachInfoView;
    ASSERT_TRUE(test::tap(extras->buttonAt(TaxiAttachInfoView::kTip)));
    advance(1);
    EXPECT_GT(coloursIn(picture(*window, "confirmation-taxi-tips")), 4u);
    ASSERT_TRUE(test::tap(test::findByText(extras->tipsView(), "10元")));
    advance(1);
    ASSERT_TRUE(test::tap(extras->buttonAt(TaxiAttachInfoView::kRemark)));
    advance(1);
    auto remark = std::dynamic_pointer_cast<OrderRemarkViewController>(topScreen());
    ASSERT_TRUE(remark);
    ASSERT_TRUE(test::tap(remark->quickButtons[0]));
    ASSERT_TRUE(test::tap(remark->quickButtons[4]));
    EXPECT_GT(coloursIn(picture(*window, "remark")), 4u);
    // The chosen ones read in white on their orange, the others in the border's grey.
    EXPECT_EQ(remark->quickButtons[4]->titleLabel()->textColor(), ui::Color::white());
    EXPECT_EQ(remark->quickButtons[1]->titleLabel()->textColor(),
              ui::Color::rgb(0.792, 0.776, 0.749));
    ASSERT_TRUE(test::tap(remark->completedButton));
    advance(1);
    ASSERT_TRUE(test::tap(extras->buttonAt(TaxiAttachInfoView::kBooking)));
    advance(1);
    EXPECT_GT(coloursIn(picture(*window, "booking-time-picker")), 4u);
    auto sheet = ui::ActionSheetPicker::current();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(test::tap(sheet->doneButton()));
    advance(1);
    EXPECT_GT(coloursIn(picture(*window, "confirmation-taxi-extras-set")), 4u);

    // The VIP car and designated-driver confirmations with their estimates.
    for (int carType : {1, 2}) {
        auto vip = std::make_shared<InfoConfirmationViewController>();
        vip->carType = carType;
        vip->headerArray = confirmation->headerArray;
        nav->pushViewController(vip, false);
        advance(1);
        auto routes = searches->clients.back();
        ASSERT_FALSE(routes->routes.empty());
        sdk::DrivingRouteResponse r;
        r.route.emplace();
        r.route->paths.push_back({6300, 900, 2, {}});
        routes->answer(routes->routes.back(), r);
        ASSERT_TRUE(
            waitUntil([&] { return backend.requestCount("passenger_v_1_2/order/budget") > 0; }));
        ASSERT_TRUE(waitUntil([&] {
            return carType == 1 ? vip->vipCarTypeSelectView->priceLabel()->text() != "估价中..."
                                : vip->driverPriceLabel->text() != "估价中";
        }));
        EXPECT_GT(coloursIn(picture(*window, carType == 1 ? "confirmation-vip-car"
                                                          : "confirmation-designated-driver")),
                  4u);
        backend.clearRequests();
    }
}

}  // namespace
