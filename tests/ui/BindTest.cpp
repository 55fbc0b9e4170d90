// Binding an owner's methods to controls, timers and callbacks: the weak form calls the owner
// only while it lives, the strong form keeps it for its one call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bind.h"
#include "platform/base/Timer.h"
#include "platform/ui/Button.h"
#include "tests/support/UiTest.h"

namespace {

// Each method appends one string to `calls`, so a test can compare which methods ran, in what
// order and with what arguments. The signatures differ on purpose of the binding: no argument, any
// control, only a button, a string, and a number bound ahead of a string.
class Owner : public ui::View {
  public:
    void tapped() { calls.push_back("tapped"); }
    void tappedBy(ui::Control& sender) { calls.push_back("by " + std::to_string(sender.tag())); }
    void pressed(ui::Button& button) { calls.push_back("pressed " + button.currentTitle()); }
    void answered(const std::string& text) { calls.push_back(text); }
    void answeredFor(int row, const std::string& text) {
        calls.push_back(std::to_string(row) + " " + text);
    }
    // The timer is given a bare `this`, and it is also a member, so it is destroyed together with
    // the object it calls.
    void startPolling() { poll.startRepeating(1, this, &Owner::tapped); }

    std::vector<std::string> calls;
    base::Timer poll;
};

class BindTest : public test::UiTest {};

TEST_F(BindTest, AControlCallsItsOwnerWithWhatTheMethodTakes) {
    auto owner = std::make_shared<Owner>();
    auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 40, 40});
    button->setTag(7);
    button->setTitle("OK");
    // Three targets on one event, added in three ways; the expected list also fixes that they run
    // in the order they were added.
    button->addTarget(ui::Control::Event::TouchUpInside, owner, &Owner::tapped);
    button->addTarget(ui::Control::Event::TouchUpInside, base::bindWeak(owner, &Owner::tappedBy));
    button->addTarget(ui::Control::Event::TouchUpInside, owner, &Owner::pressed);
    button->sendActions(ui::Control::Event::TouchUpInside);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tapped", "by 7", "pressed OK"}));

    // A method that takes a button is not called by a control of another kind.
    auto plain = std::make_shared<ui::Control>();
    // The size stays at 3 because a plain control cannot stand in for the `ui::Button&` that
    // `pressed` needs, so the call is dropped.
    plain->addTarget(ui::Control::Event::TouchUpInside, owner, &Owner::pressed);
    plain->sendActions(ui::Control::Event::TouchUpInside);
    EXPECT_EQ(owner->calls.size(), 3u);
}

TEST_F(BindTest, AControlThatOutlivesItsOwnerCallsNothing) {
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> gone = owner;
    auto button = ui::Button::create(ui::Button::Type::Custom, {0, 0, 40, 40});
    owner->addSubview(button);
    // The owner holds the button as a subview, so a target that held the owner in turn would form
    // a cycle and neither would be freed.
    button->addTarget(ui::Control::Event::TouchUpInside, owner.get(), &Owner::tapped);
    owner.reset();
    ASSERT_TRUE(gone.expired());  // the target did not keep its owner
    // `calls` went with the owner, so there is nothing to compare: the send only has to finish
    // without reaching the owner.
    button->sendActions(ui::Control::Event::TouchUpInside);
}

TEST_F(BindTest, ATimerBoundToItsOwnerEndsWithIt) {
    auto owner = std::make_shared<Owner>();
    owner->startPolling();
    advance(2.5);
    // With an interval of 1, the calls at 1 and 2 fall within 2.5 and the one at 3 does not.
    EXPECT_EQ(owner->calls.size(), 2u);
    std::weak_ptr<Owner> gone = owner;
    owner.reset();
    EXPECT_TRUE(gone.expired());
    advance(5);  // nothing left to call
}

TEST_F(BindTest, BoundValuesComeBeforeTheCallsOwnArguments) {
    auto owner = std::make_shared<Owner>();
    std::function<void(const std::string&)> weakAnswer, strongAnswer;
    {
        std::string fixed = "fixed";  // gone before the call: the bound value is a copy
        // The bound 3 fills `row` and the later "a" fills `text`, which gives "3 a".
        weakAnswer = base::bindWeak(owner, &Owner::answeredFor, 3);
        // `answered` takes a single string and the bound value fills it, so the argument of the
        // call itself is discarded.
        strongAnswer = base::bindStrong(owner, &Owner::answered, fixed);
    }
    weakAnswer("a");
    strongAnswer("dropped");
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"3 a", "fixed"}));
}

TEST_F(BindTest, ACallbackReachesItsOwnerOnlyWhenBoundStrongly) {
    std::function<void(const std::string&)> weakAnswer, strongAnswer;
    std::weak_ptr<Owner> weakOwner, strongOwner;
    {
        auto a = std::make_shared<Owner>();
        auto b = std::make_shared<Owner>();
        weakAnswer = base::bindWeak(a, &Owner::answered);
        strongAnswer = base::bindStrong(b, &Owner::answered);
        weakOwner = a;
        strongOwner = b;
    }
    EXPECT_TRUE(weakOwner.expired());
    weakAnswer("lost");
    // This must stop the test on failure, since `lock()` below would give null. Only the function
    // object still holds the owner here.
    ASSERT_FALSE(strongOwner.expired());
    strongAnswer("kept");
    EXPECT_EQ(strongOwner.lock()->calls, (std::vector<std::string>{"kept"}));
}

}  // namespace
