#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SimpleTextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace test {

// A fixture for screens and views: a main loop over a virtual clock, the deterministic text
// measurer, a 375 x 667 screen and a key window shown on it.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock = std::make_shared<base::VirtualClock>();
        loop = std::make_shared<base::RunLoop>(clock);
        base::RunLoop::setMain(loop);
        ui::Screen::reset();
        ui::TextMeasurer::setCurrent(std::make_shared<ui::SimpleTextMeasurer>());
        ui::Application::sharedApplication().reset();
        window = ui::Window::create(ui::Screen::bounds());
        window->makeKeyAndVisible();
    }

    void TearDown() override {
        // Alerts are kept while shown: one left open must not reach the next test.
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ui::Application::sharedApplication().reset();
        loop->runPending();
    }

    // Moves the virtual clock, running timers, animations and posted tasks, then lays out.
    void advance(double seconds) {
        loop->advance(seconds);
        window->layoutIfNeeded();
    }
    // Runs what is due now (posted tasks, zero-delay timers) and lays out.
    void settle() { advance(0); }

    // Makes `vc` the window's root and lets it appear.
    void show(const std::shared_ptr<ui::ViewController>& vc) {
        window->setRootViewController(vc);
        settle();
    }

    std::shared_ptr<base::VirtualClock> clock;
    std::shared_ptr<base::RunLoop> loop;
    std::shared_ptr<ui::Window> window;
};

}  // namespace test
