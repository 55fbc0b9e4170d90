#pragma once

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "tests/support/HomeScreenTest.h"

// The booking screens pushed on a navigation controller over a plain root screen, or reached
// from the home screen, with a passenger's stored addresses and keyword-search answers.
class BookingFixture : public test::HomeScreenTest {
  protected:
    // A root screen in a navigation controller; `screen` pushed over it.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        if (!nav) {
            root = std::make_shared<ui::ViewController>();
            nav = BaseNavViewController::create(root);
            window->setRootViewController(nav);
            settle();
        }
        nav->pushViewController(screen, false);
        advance(1);  // a busy hint shown and hidden on appearing fades out
    }
    // A passenger with stored home, work and common addresses (texts as given).
    void signInWithAddresses(const std::string& home, const std::string& work,
                             const std::string& common) {
        signIn();
        auto user = ZRLoginDefault::currentUser();
        user->homeAddress = home;
        user->homeAddressLatitude = "30.5868";
        user->homeAddressLongitude = "114.3187";
        user->workAddredd = work;
        user->workAddreddLatitude = "30.5775";
        user->workAddreddLongitude = "114.3012";
        user->commomAddress = common;
        user->commomAddressLatitude = "30.5903";
        user->commomAddressLongitude = "114.3230";
        user->userLocation = "江宁省";
    }
    static sdk::PlaceSearchResponse found(const std::vector<std::string>& names) {
        sdk::PlaceSearchResponse r;
        double offset = 0;
        for (const auto& name : names) {
            sdk::MapSearchPlace p;
            p.name = name;
            p.address = name + "路1号";
            p.province = "江宁省";
            p.city = "青澜市";
            p.location = {30.58 + offset, 114.30 + offset};
            offset += 0.001;
            r.pois.push_back(p);
        }
        return r;
    }
    std::shared_ptr<ui::AlertView> onlyAlert() const {
        const auto alerts = ui::AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts.front() : nullptr;
    }
    std::string alertText() const {
        auto alert = onlyAlert();
        return alert ? alert->title() + "/" + alert->message() : std::string("<no one alert>");
    }

    std::shared_ptr<ui::ViewController> root;
};
