/*
 * Checks how a notification center calls its observers and how long a registration lasts.
 * Registering returns an Observation that keeps the observer active until it is removed, dropped
 * or outlives its center; posting a name calls the observers of that name in the order they
 * registered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/NotificationCenter.h"

namespace {

using base::Notification;
using base::NotificationCenter;

TEST(NotificationCenterTest, ObserversRunInRegistrationOrderWithObjectAndUserInfo) {
    NotificationCenter center;
    std::vector<std::string> calls;
    auto sender = std::make_shared<int>(42);
    // The returned observations are kept in variables because dropping one would end it before the
    // post.
    auto first = center.observe("CarHaveOrder", [&](const Notification& n) {
        calls.push_back("first:" + n.userInfo["date"].get<std::string>());
        EXPECT_EQ(n.object, sender);
    });
    auto other =
        center.observe("VIPCarDidUpdated", [&](const Notification&) { calls.push_back("other"); });
    auto second =
        center.observe("CarHaveOrder", [&](const Notification&) { calls.push_back("second"); });
    center.post("CarHaveOrder", sender, {{"date", "d"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:d", "second"}));
}

TEST(NotificationCenterTest, DroppedOrRemovedObservationIsNotCalled) {
    NotificationCenter center;
    int calls = 0;
    {
        auto dropped = center.observe("n", [&](const Notification&) { ++calls; });
    }
    auto removed = center.observe("n", [&](const Notification&) { ++calls; });
    removed.remove();
    center.post("n");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenterTest, ObserverRemovedDuringPostIsNotCalledAfterwards) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared before the first observer, whose handler refers to it, and filled in afterwards.
    NotificationCenter::Observation second;
    auto first = center.observe("n", [&](const Notification&) {
        calls.push_back("first");
        second.remove();
    });
    second = center.observe("n", [&](const Notification&) { calls.push_back("second"); });
    // The first post removes the second observer before its turn comes, and the next post shows
    // that it stays away.
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(NotificationCenterTest, MovedObservationStaysActiveAndOutlivingTheCenterIsSafe) {
    auto center = std::make_unique<NotificationCenter>();
    int calls = 0;
    NotificationCenter::Observation kept;
    {
        auto made = center->observe("n", [&](const Notification&) { ++calls; });
        // The emptied observation goes out of scope right after this, and its end must not cancel
        // the registration that moved to kept.
        kept = std::move(made);
    }
    center->post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(kept.isActive());
    center.reset();
    EXPECT_FALSE(kept.isActive());
    kept.remove();  // must not touch the gone center
}

}  // namespace
