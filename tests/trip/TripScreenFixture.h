#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/Window.h"
#include "src/app/AppDelegate.h"
#include "src/model/ZRLoginDefault.h"
#include "src/network/Endpoints.h"
#include "src/ride/ZRMapView.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/FakeAnswer.h"
#include "tools/fake_backend/RoutesTrip.h"

// The trip screens pushed over a plain root in a navigation controller, with a signed-in
// passenger and order "1001" made on the fake back-end, whose order life moves only when a test
// says so. Map searches wait for the test's answer.
class TripScreenFixture : public test::ScreenTest {
  protected:
    static constexpr const char* kOrderState = Endpoints::kOrderState;
    static constexpr const char* kCallCar = Endpoints::kCallCar;
    static constexpr const char* kCancel = Endpoints::kCancelCar;
    static constexpr const char* kPosition = Endpoints::kDriverPosition;
    static constexpr const char* kFare = Endpoints::kEverMoney;
    static constexpr const char* kStatus = Endpoints::kUpdatePassengerStatus;
    static constexpr const char* kSignedInElsewhere = "该帐号已在其他设备登录，请重新登录";

    void SetUp() override {
        test::ScreenTest::SetUp();
        life = fake::TripLife::of(backend);
        life->setAutomatic(false);
        fake::FakeRequest call;
        call.fields = {{"type", "0"}, {"start_lat", "30.5"}, {"start_lon", "114.25"}};
        backend.handlerFor(kCallCar)(call);
        signIn();
        root = std::make_shared<BaseViewController>();
        nav = BaseNavViewController::create(root);
        show(nav);
    }

    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
        nav->pushViewController(screen, false);
        settle();
    }
    // Waits until `path` has been answered `count` times in all, then lets the app take the
    // answers in (a test that expects a change waits for the change itself instead).
    bool answered(const char* path, std::size_t count) {
        const bool sent = waitForRequests(path, count);
        waitForAnswers();
        settle();
        return sent;
    }
    // Waits for answers and lets animations (pushes, pops, presenting) run on the clock until
    // `done` holds.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 100; ++i) {
            waitForAnswers();
            if (done()) return true;
            advance(0.35);
        }
        return done();
    }
    std::size_t screens() const { return nav->viewControllers().size(); }

    static void postDriverPush(const base::Json& driver) {
        base::NotificationCenter::defaultCenter().post(kCarHaveOrderNotification, nullptr,
                                                       {{"date", driver}});
    }

    std::shared_ptr<fake::TripLife> life;
    std::shared_ptr<BaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};
