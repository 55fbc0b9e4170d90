// The UnionPay plug-in's stand-in: which transactions it starts and how it answers.
#include <gtest/gtest.h>

#include "platform/sdk/UnionPaySandbox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "tests/support/UiTest.h"

namespace {

// Keeps the answers in the order they arrive, so a test can check both their number and their
// sequence.
struct Heard : sdk::UnionPayDelegate {
    std::vector<std::string> results;
    void UPPayPluginResult(const std::string& result) override { results.push_back(result); }
};

using UnionPaySandboxTest = test::UiTest;

TEST_F(UnionPaySandboxTest, StartsOnlyBankTransactionsOverAScreen) {
    struct Case {
        const char* tn;
        const char* mode;
        bool presenter;
        bool starts;
    };
    // The first two rows start: a number made of digits, mode 00 or 01, and a screen to present
    // over. Each later row breaks just one of these conditions: no number, letters in it, mode 02,
    // no screen.
    const Case cases[] = {
        {"201612170000000000001", "00", true, true},
        {"201612170000000000001", "01", true, true},
        {"", "00", true, false},
        {"20161217abc", "00", true, false},
        {"201612170000000000001", "02", true, false},
        {"201612170000000000001", "00", false, false},
    };
    for (const auto& c : cases) {
        auto plugin = std::make_shared<sdk::UnionPaySandbox>();
        auto heard = std::make_shared<Heard>();
        auto screen = c.presenter ? std::make_shared<ui::ViewController>() : nullptr;
        EXPECT_EQ(plugin->startPay(c.tn, c.mode, screen, heard), c.starts) << c.tn << " " << c.mode;
    }
}

TEST_F(UnionPaySandboxTest, AnswersLaterWithTheScriptedOrChosenResult) {
    auto plugin = std::make_shared<sdk::UnionPaySandbox>();
    auto heard = std::make_shared<Heard>();
    auto screen = std::make_shared<ui::ViewController>();
    // Nothing settles between the three starts, so their answers are outstanding together and must
    // still come out in the order scripted.
    for (const char* result : {"success", "cancel", "fail"}) {
        plugin->scriptNextResult(result);
        ASSERT_TRUE(plugin->startPay("1", "00", screen, heard));
    }
    // startPay has to return before the delegate hears anything; the answers come only once the
    // loop runs.
    EXPECT_TRUE(heard->results.empty());
    settle();
    EXPECT_EQ(heard->results, (std::vector<std::string>{"success", "cancel", "fail"}));

    // Without a script the passenger chooses in the plug-in's own alert.
    ASSERT_TRUE(plugin->startPay("1", "00", screen, heard));
    auto alerts = ui::AlertView::visibleAlerts();
    // Exactly one alert also shows that the scripted payments asked nothing.
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0]->buttonAtIndex(1)->sendActions(ui::Control::Event::TouchUpInside);
    settle();
    EXPECT_EQ(heard->results.back(), "success");
}

}  // namespace
