/*
 * Checks a web view's navigation and history against a scripted engine, and the order of callbacks
 * and the layout of alerts. Pages are registered with the engine by address, the test then acts as
 * the app, the user or the page itself, and settle lets each load finish before results are read.
 * A recording delegate logs the navigation events and can refuse an address. The alert tests need
 * no pages, but share the fixture.
 */
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "platform/ui/WebView.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

struct Recorder : ui::WebViewDelegate {
    std::vector<std::string> events;
    bool webViewShouldStartLoad(ui::WebView&, const std::string& url, Navigation, Frame) override {
        events.push_back("should " + url);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; returning false refuses the navigation.
        return url.rfind("payto://", 0) != 0;  // the app's own scheme is handled natively
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView& w) override {
        events.push_back("finish " + w.pageTitle());
    }
    void webViewDidFailLoad(ui::WebView&, const std::string& e) override {
        events.push_back("fail " + e);
    }
};

class WebViewTest : public test::UiTest {
  protected:
    // Pages are registered on the engine class, not on one web view, so they would carry over into
    // the next test if they were not cleared here.
    void TearDown() override {
        ui::ScriptedWebEngine::clearPages();
        UiTest::TearDown();
    }
};

TEST_F(WebViewTest, AsksBeforeEveryNavigationAndKeepsHistory) {
    ui::ScriptedWebEngine::addPage("http://h/a", {"A", "", nullptr});
    ui::ScriptedWebEngine::addPage("http://h/b", {"B", "", nullptr});
    auto web = ui::WebView::create({0, 0, 375, 600});
    auto d = std::make_shared<Recorder>();
    web->setDelegate(d);
    web->loadRequest("http://h/a");
    settle();
    // The web view exposes its engine through the general interface; the cast gives the test the
    // scripted calls that play the part of a link tap or a page script.
    auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
    ASSERT_TRUE(engine);
    // The delegate refuses this address, so the click reports false, and the log below has its
    // "should" entry with no "start" or "finish" after it.
    EXPECT_FALSE(engine->clickLink("payto://42"));
    engine->clickLink("http://h/b");
    settle();
    EXPECT_EQ(d->events, (std::vector<std::string>{"should http://h/a", "start", "finish A",
                                                   "should payto://42", "should http://h/b",
                                                   "start", "finish B"}));
    EXPECT_TRUE(web->canGoBack());
    web->goBack();
    settle();
    EXPECT_EQ(web->currentURL(), "http://h/a");
    // No page is registered under this address, so the load ends in the delegate's failure
    // callback with the engine's not-found text.
    web->loadRequest("http://nowhere/");
    settle();
    EXPECT_EQ(d->events.back(), std::string("fail ") + ui::ScriptedWebEngine::kNotFound);
}

// Back returns to the last entry that the passenger's tap or the app's load went on from: the
// entries a page made by itself, and the one it made them from, are passed over, and with none
// left back cannot go (the screen leaves).
TEST_F(WebViewTest, BackPassesOverTheEntriesAPageMadeByItself) {
    // Who causes a step: App loads a request, Tap clicks a link, Page navigates from script, and
    // Back presses back. The history treats the first two differently from Page, so each has its
    // own engine or view call in the loop below.
    enum class By { App, Tap, Page, Back };
    struct Step {
        By by;
        std::string url;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> backThrough;  // where each press of back lands
    };
    std::vector<Step> flood = {{By::App, "http://h/a"}};
    for (int i = 0; i < 300; ++i) flood.push_back({By::Page, "http://h/a?" + std::to_string(i)});
    // What decides is how an entry was left, not how it was reached. With a, then b by script,
    // then c by tap, back from c stops at b, because a tap left it; a was left by script, so
    // nothing remains behind b. In the last case back lands on a, and the page then moves on by
    // itself, which makes a an entry to pass over too.
    const Case cases[] = {
        {"a page that goes on by itself 300 times", flood, {}},
        {"a page that adds its own fragments",
         {{By::App, "http://h/a"}, {By::Page, "http://h/a#1"}, {By::Page, "http://h/a#2"}},
         {}},
        {"the passenger taps through two links",
         {{By::App, "http://h/a"}, {By::Tap, "http://h/b"}, {By::Tap, "http://h/c"}},
         {"http://h/b", "http://h/a"}},
        {"a page tapped to goes on by itself",
         {{By::App, "http://h/a"},
          {By::Tap, "http://h/b"},
          {By::Page, "http://h/b?1"},
          {By::Page, "http://h/b?2"}},
         {"http://h/a"}},
        {"the passenger taps on from an entry the page made",
         {{By::App, "http://h/a"}, {By::Page, "http://h/b"}, {By::Tap, "http://h/c"}},
         {"http://h/b"}},
        {"the page back landed on goes on by itself",
         {{By::App, "http://h/a"},
          {By::Tap, "http://h/b"},
          {By::Back, ""},
          {By::Page, "http://h/a?again"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = ui::WebView::create({0, 0, 375, 600});
        auto engine = std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web->engine());
        for (const auto& step : c.steps) {
            switch (step.by) {
                case By::App:
                    web->loadRequest(step.url);
                    break;
                case By::Tap:
                    ASSERT_TRUE(engine->clickLink(step.url));
                    break;
                case By::Page:
                    ASSERT_TRUE(engine->scriptNavigate(step.url));
                    break;
                // The address of a Back step is unused, which is why the table leaves it empty.
                case By::Back:
                    web->goBack();
                    break;
            }
            // Each navigation has to finish before the next step, since the next click or script
            // call acts on the page then in place.
            settle();
        }
        std::vector<std::string> landed;
        // Presses back until the view says it cannot go further. The limit of 10 ends the loop
        // even if the 301-entry flood were wrongly kept, and the comparison then fails with a
        // short list.
        for (int presses = 0; web->canGoBack() && presses < 10; ++presses) {
            web->goBack();
            settle();
            landed.push_back(web->currentURL());
        }
        EXPECT_EQ(landed, c.backThrough);
    }
}

TEST_F(WebViewTest, AlertButtonsKeepCancelAtIndexZero) {
    struct D : ui::AlertViewDelegate {
        std::vector<std::string> calls;
        void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override {
            calls.push_back("click " + std::to_string(i));
        }
        void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override {
            calls.push_back("dismiss " + std::to_string(i));
        }
    };
    auto d = std::make_shared<D>();
    auto alert = ui::AlertView::create("提示", "msg", d, "取消", {"确定"});
    alert->setTag(5);
    alert->show();
    settle();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    // An alert stays above a screen view added later.
    window->addScreenView(ui::View::create(window->bounds()));
    // Being last among the window's subviews means being in front, so the alert still covers the
    // screen view just added and can take the tap that follows.
    EXPECT_EQ(window->subviews().back(), alert);
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(1)));
    // Cancel holds index 0, so the first other button is 1. The click is reported before the
    // dismissal, and both carry the same index.
    EXPECT_EQ(d->calls, (std::vector<std::string>{"click 1", "dismiss 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// However long its text, an alert fits the window: the text scrolls inside the box and the
// buttons stay on screen, where a tap reaches them.
TEST_F(WebViewTest, AnAlertFitsTheWindowWhateverItsText) {
    std::string lines;
    for (int i = 0; i < 600; ++i) lines += "第" + std::to_string(i) + "行\n";
    struct Case {
        const char* name;
        std::string title, message;
        std::vector<std::string> others;
        bool scrolls;
    };
    // The long texts overflow in different ways: many short lines, one unbroken run of 61,440
    // letters with no space to wrap at, and a long title with an empty message, which shows that
    // the title scrolls along with the text.
    const Case cases[] = {
        {"a short message", "提示", "支付成功", {}, false},
        {"600 lines", "提示", lines, {"确定"}, true},
        {"a 60 KB prepay id",
         "微信支付（沙箱）",
         "预支付交易单 " + std::string(60 * 1024, 'w'),
         {"确认支付"},
         true},
        {"a long title", lines, "", {"一", "二"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = ui::AlertView::create(c.title, c.message, {}, "取消", c.others);
        alert->show();
        window->layoutIfNeeded();
        const ui::Rect screen = window->bounds();
        // The box and the buttons sit in different parents, so their bounds are converted to
        // window coordinates before they are compared with each other and with the screen.
        const ui::Rect box = alert->box()->convertRect(alert->box()->bounds(), nullptr);
        EXPECT_GE(box.y(), 0);
        EXPECT_LE(box.maxY(), screen.maxY());
        for (const auto& button : alert->buttons()) {
            const ui::Rect r = button->convertRect(button->bounds(), nullptr);
            EXPECT_GE(r.y(), box.y());
            EXPECT_LE(r.maxY(), box.maxY());
        }
        auto text = alert->textArea();
        // The text can scroll exactly when its content is taller than the area showing it, so the
        // short message must fit and the others must not.
        EXPECT_EQ(text->contentSize().height > text->frame().height(), c.scrolls);
        if (c.scrolls) {
            // Dragging the finger up by 300 moves the content up with it, which raises the offset
            // from 0 to 300.
            text->dragBy({0, -300});
            EXPECT_EQ(text->contentOffset().y, 300);
        }
        // The tap proves that the cancel button can be reached, and it also closes the alert so
        // that the next case starts without one on top.
        ASSERT_TRUE(test::tap(alert->buttonAtIndex(0)));
        EXPECT_FALSE(alert->isVisible());
    }
}

}  // namespace
