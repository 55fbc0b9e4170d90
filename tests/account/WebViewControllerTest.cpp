// The generic web page: loads its address, takes the page's title, goes back in the page first,
// and from the launch advertisement leads on to the home screen.
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScriptedWebEngine.h"
#include "src/account/WebViewController.h"
#include "src/screens/BaseNavViewController.h"
#include "src/screens/BaseViewController.h"
#include "tests/support/ScreenTest.h"

namespace {

// Both addresses are registered in SetUp(), after the base class has set up the screen, so a test
// can load one and follow a link to the other.
class WebViewControllerTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui::ScriptedWebEngine::addPage("http://pages.test/rules", {"计价规则", "", nullptr});
        ui::ScriptedWebEngine::addPage("http://pages.test/more", {"更多", "", nullptr});
    }
    std::shared_ptr<ui::ScriptedWebEngine> engine(const WebViewController& web) {
        return std::dynamic_pointer_cast<ui::ScriptedWebEngine>(web.webContentView->engine());
    }
    // Sets the address and the flag before anything asks for the view, and leaves it to the test
    // to push, present or show the controller.
    std::shared_ptr<WebViewController> page(const std::string& url, bool popToRoot) {
        auto web = std::make_shared<WebViewController>();
        web->URLString = url;
        web->shouldPopToRoot = popToRoot;
        return web;
    }
};

TEST_F(WebViewControllerTest, TakesThePageTitleOnceLoaded) {
    auto web = page("http://pages.test/rules", false);
    auto nav = std::make_shared<BaseNavViewController>(web);
    // Asking for the view builds it without showing it, and no time has passed yet, so the title
    // can be checked before loading is done.
    web->view();
    EXPECT_EQ(web->title(), "");  // no title before the page has loaded
    show(nav);
    advance(1);
    EXPECT_EQ(web->webContentView->currentURL(), "http://pages.test/rules");
    EXPECT_EQ(web->title(), "计价规则");
    // The page is 603 points high, the 667 of the screen less 64.
    EXPECT_EQ(web->webContentView->frame(), ui::Rect(0, 0, 375, 667 - 64));
}

TEST_F(WebViewControllerTest, BackGoesBackInThePageThenPops) {
    auto root = std::make_shared<BaseViewController>();
    auto nav = std::make_shared<BaseNavViewController>(root);
    show(nav);
    auto web = page("http://pages.test/rules", false);
    nav->pushViewController(web, true);
    advance(1);
    // Following a link gives the page a history of its own. The first back step uses it up and
    // keeps the controller on top, and the second finds none and pops to the root.
    ASSERT_TRUE(engine(*web)->clickLink("http://pages.test/more"));
    advance(1);
    EXPECT_EQ(web->title(), "更多");
    web->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(web->webContentView->currentURL(), "http://pages.test/rules");
    EXPECT_EQ(nav->topViewController(), web);
    web->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(WebViewControllerTest, FromTheAdvertisementTheLastBackStepBringsUpTheHomeScreen) {
    auto root = std::make_shared<BaseViewController>();
    show(root);
    // With the flag set and no link followed, there is no page history to go back through, so a
    // single back step is already the last one. Without the flag that step would be an ordinary
    // pop.
    auto web = page("http://pages.test/rules", true);
    root->presentViewController(std::make_shared<BaseNavViewController>(web), true);
    advance(1);
    web->backButtonClickedAction();
    advance(1);
    ASSERT_NE(topScreen(), web);
    EXPECT_EQ(topScreen()->title(), "72830打车");
}

TEST_F(WebViewControllerTest, OnlyWebAddressesAreLoaded) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {{"http://a.test/x", true},
                          {"HTTPS://a.test", true},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"payto://42", false},
                          {"http:/a", false},
                          {"", false},
                          {"httpx://a.test", false}};
    for (const auto& c : cases)
        EXPECT_EQ(WebViewController::isWebAddress(c.address), c.web) << c.address;
}

}  // namespace
