#pragma once

#include <memory>
#include <string>

#include "platform/base/Format.h"
#include "platform/sdk/MapServices.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "src/model/ZRLoginDefault.h"
#include "src/ride/BannerImageLoader.h"
#include "src/ride/HomePageViewController.h"
#include "src/ride/LeftTableViewCell.h"
#include "src/screens/BaseNavViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"

namespace test {

// The home screen in its navigation controller on the ScreenTest's window. Positions come only
// when a test sends them; map searches wait for the test's answer.
class HomeScreenTest : public ScreenTest {
  protected:
    static constexpr const char* kCars = "passenger_v_1_2/index/getdrivers";
    static constexpr const char* kUserInfo = "passenger_v_1_2/user/getUserInfo";

    void showHome() {
        home = HomePageViewController::create();
        nav = BaseNavViewController::create(home);
        show(nav);
    }

    // The home screen with its banners closed and the passenger's position sent.
    bool showHomeAt(double latitude, double longitude) {
        showHome();
        if (!closeBanners()) return false;
        advance(1);
        position->sendFix(latitude, longitude);
        settle();
        return true;
    }

    // The banner overlay covers the screen at load and again when the banners arrive.
    bool closeBanners() {
        if (!waitFor([&] { return home->bannerView->bannerScrollView != nullptr; })) return false;
        return tap(home->bannerView->noBtn);
    }

    // Moves to the next poll tick and waits for its answer. A poll still out is answered first:
    // the tick would send nothing then (one poll at a time), and that poll's request, arriving
    // late, must not pass for the tick's.
    bool pollOnce() {
        if (!waitFor([&] { return !home->isUpdatingCarLocation; })) return false;
        const auto before = backend.requestCount(kCars);
        advance(HomePageViewController::kPollSeconds);
        return waitFor(
            [&] { return backend.requestCount(kCars) > before && !home->isUpdatingCarLocation; });
    }

    static std::shared_ptr<MapModel> place(const std::string& name, float lat, float lon) {
        auto p = std::make_shared<MapModel>();
        p->mName = name;
        p->mCity = "江宁省";
        p->mLatitude = lat;
        p->mLongitude = lon;
        return p;
    }
    static sdk::ReGeocodeResponse geocoded(const std::string& name) {
        return FakeMapSearchClient::reGeocodeAnswer(name);
    }
    // `count` places below the pin, named `name` followed by their index.
    static sdk::PlaceSearchResponse nearby(int count, const std::string& name = "地点") {
        sdk::PlaceSearchResponse r;
        for (int i = 0; i < count; ++i) {
            sdk::MapSearchPlace p;
            p.name = name + std::to_string(i);
            p.address = "解放路" + std::to_string(i) + "号";
            p.location = {30.5812 - 0.0004 * i, 114.2978 + 0.0002 * i};  // below the pin
            r.pois.push_back(p);
        }
        return r;
    }
    std::string headerText(int row) const {
        auto cell = std::dynamic_pointer_cast<LeftTableViewCell>(
            home->headerView->table->cellForRow({0, row}));
        return cell ? cell->lbl->text() : std::string("<no row>");
    }
    std::size_t markersWithTag(long tag) const {
        std::size_t n = 0;
        for (const auto& m : home->mapView->mapView->markers()) {
            auto a = std::dynamic_pointer_cast<JNCustomAnnotation>(m);
            if (a && a->tag == tag) ++n;
        }
        return n;
    }

    std::shared_ptr<HomePageViewController> home;
    std::shared_ptr<ui::NavigationController> nav;
};

}  // namespace test
