// The launch advertisement: what it shows, and that it moves on exactly once in every path.
#include <gtest/gtest.h>

#include "platform/base/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "src/account/WebViewController.h"
#include "src/app/GudeViewController.h"
#include "src/network/HTTPRequestManager.h"
#include "src/screens/BaseNavViewController.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserActions.h"

namespace {

using fake::FakeAnswer;

constexpr const char* kAdvertising = "passenger_v_1_2/index/advertising";

class GudeViewControllerTest : public test::ScreenTest {
  protected:
    // An advertisement image stored at an earlier start.
    void storeImage() {
        const auto png = ui::Image::filled(ui::Color::rgb(1, 0, 0))->encodePNG();
        base::UserDefaults::standard().setData(HTTPRequestManager::kLaunchImageKey, png);
    }
    void answerWith(const base::Json& entry) {
        backend.script(kAdvertising,
                       FakeAnswer::json({{"flag", 1}, {"data", base::Json::array({entry})}}));
    }
    std::shared_ptr<GudeViewController> start() {
        gude = std::make_shared<GudeViewController>();
        show(gude);
        return gude;
    }
    static bool storedImage() {
        return base::UserDefaults::standard()
            .dataForKey(HTTPRequestManager::kLaunchImageKey)
            .has_value();
    }

    // What the advertisement presented: its flow's root, or none.
    std::shared_ptr<ui::ViewController> presentedRoot() const {
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(gude->presentedViewController());
        return nav ? nav->viewControllers().front() : nullptr;
    }

    std::shared_ptr<GudeViewController> gude;
};

TEST_F(GudeViewControllerTest, FirstStartMovesOnAtOnceAndTheLaterAnswerChangesNothing) {
    // Loaded with its request out: an answer reaches the screen only when the loop turns, so
    // this is the image shown before any answer, however fast the server is.
    gude = std::make_shared<GudeViewController>();
    gude->view();
    EXPECT_EQ(gude->iv->image(), ui::Image::named("gudeimage"));
    show(gude);
    ASSERT_NE(presentedRoot(), nullptr);
    EXPECT_EQ(gude->btnTiaoGuo->currentTitle(), "跳过");
    EXPECT_EQ(gude->btnTiaoGuo->frame(), ui::Rect(375 - 60, 15, 60, 40));
    const auto first = gude->presentedViewController();
    const auto home = presentedRoot();

    ASSERT_TRUE(
        waitUntil([&] { return gude->timer.isRunning(); }));  // "pt" 3 of the sandbox answer
    advance(10);
    EXPECT_EQ(gude->presentedViewController(), first);
    EXPECT_EQ(presentedRoot(), home);
}

TEST_F(GudeViewControllerTest, StoredImageShowsForTheAnswersTimeThenMovesOn) {
    storeImage();
    answerWith({{"img", backend.urlFor("/images/launch.png")},
                {"pt", "5"},
                {"link", backend.urlFor("/xxx/web/ad.html")}});
    start();
    EXPECT_NE(gude->iv->image(), ui::Image::named("gudeimage"));
    EXPECT_EQ(gude->presentedViewController(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return gude->timer.isRunning(); }));
    advance(3.8);  // one second went by in waitUntil
    EXPECT_EQ(gude->presentedViewController(), nullptr);
    advance(0.3);
    EXPECT_NE(presentedRoot(), nullptr);
    EXPECT_EQ(gude->url, backend.urlFor("/xxx/web/ad.html"));
}

TEST_F(GudeViewControllerTest, SkipMovesOnAtOnceAndTheTimerAfterwardsDoesNothing) {
    storeImage();
    start();
    ASSERT_TRUE(test::tap(gude->btnTiaoGuo));
    advance(1);
    const auto first = gude->presentedViewController();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitUntil([&] { return gude->timer.isRunning(); }));
    advance(10);
    EXPECT_EQ(gude->presentedViewController(), first);
    // Neither does a tap on the image that still lies under the flow.
    gude->tapView();
    EXPECT_EQ(gude->presentedViewController(), first);
}

TEST_F(GudeViewControllerTest, TapBeforeTheAnswerOpensAnEmptyPageThatLeadsHome) {
    storeImage();
    backend.script(
        kAdvertising,
        FakeAnswer::json({{"flag", 1}, {"data", base::Json::array()}}).heldUntil(clock->now() + 2));
    start();
    ASSERT_TRUE(test::tap(gude->iv));
    advance(1);
    auto web = std::dynamic_pointer_cast<WebViewController>(presentedRoot());
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->URLString.has_value());
    EXPECT_TRUE(web->shouldPopToRoot);
    EXPECT_EQ(web->webContentView->currentURL(), "");
}

TEST_F(GudeViewControllerTest, AnAnswerWithoutLinkOrTimeStartsNoTimer) {
    const base::Json entries[] = {
        {{"img", "http://127.0.0.1:1/a.png"}, {"pt", 5}},
        {{"img", "http://127.0.0.1:1/a.png"}, {"link", "http://127.0.0.1:1/"}},
        {{"img", nullptr}, {"pt", 5}, {"link", "http://127.0.0.1:1/"}},
    };
    for (const auto& entry : entries) {
        storeImage();
        answerWith(entry);
        start();
        ASSERT_TRUE(waitFor([&] { return backend.requestCount(kAdvertising) > 0; }));
        advance(1);
        ASSERT_TRUE(waitForAnswers());
        advance(30);
        EXPECT_FALSE(gude->timer.isRunning()) << entry.dump();
        EXPECT_EQ(gude->presentedViewController(), nullptr) << entry.dump();
        EXPECT_FALSE(gude->url.has_value()) << entry.dump();
        backend.clearRequests();
    }
}

TEST_F(GudeViewControllerTest, OnlyWebAddressesFromTheServerAreOpened) {
    storeImage();
    answerWith({{"img", "file:///etc/passwd"}, {"pt", 5}, {"link", "javascript:alert(1)"}});
    base::UserDefaults::standard().removeObject(HTTPRequestManager::kLaunchImageKey);
    start();  // nothing stored now: it moves on, but the answer is still read
    ASSERT_TRUE(waitUntil([&] { return gude->timer.isRunning(); }));
    EXPECT_FALSE(gude->url.has_value());
    EXPECT_EQ(gude->iv->image(), ui::Image::named("gudeimage"));

    auto web = std::make_shared<WebViewController>();
    web->URLString = "javascript:alert(1)";
    show(std::make_shared<BaseNavViewController>(web));
    EXPECT_EQ(web->webContentView->currentURL(), "");
}

TEST_F(GudeViewControllerTest, ANewImageShowsOneStartLaterAndAFailedOneIsForgotten) {
    start();  // the sandbox answer's image is fetched for the next start
    ASSERT_TRUE(waitFor([&] { return storedImage(); }));
    EXPECT_FALSE(gude->LocalHaveImage());  // stored during this start: for the next one

    backend.script("/images/launch.png", FakeAnswer::serverError(404));
    restart();
    start();  // the next start: the stored image, and its download now fails
    EXPECT_NE(gude->iv->image(), ui::Image::named("gudeimage"));
    EXPECT_EQ(gude->iv->image()->size(), (ui::Size{64, 96}));
    ASSERT_TRUE(waitFor([&] { return !storedImage(); }));
    start();
    EXPECT_EQ(gude->iv->image(), ui::Image::named("gudeimage"));
}

}  // namespace
