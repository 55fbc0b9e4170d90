// The side menu's pages row by row and the account, address, top-up and about pages behind
// them, as a signed-in passenger sees them in the window (web pages on the real engine, served
// by the fake back-end), each written as a picture under the build folder (pictures/app/).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "host/Screenshot.h"
#include "platform/sdk/MapServices.h"
#include "src/account/AboutUsViewController.h"
#include "src/account/CommonAddViewController.h"
#include "src/account/SheZhiAddressViewController.h"
#include "src/account/UserViewController.h"
#include "src/model/NumberValue.h"
#include "src/payment/CheckIvTextButton.h"
#include "src/payment/RechargeFinishViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "src/ride/LeftView.h"
#include "tests/host/ScreenDefects.h"
#include "tests/host/webengine/HostPagesFixture.h"
#include "tests/host/webengine/PageTap.h"

namespace {

// The number of distinct colours in a coarse sample: a blank page has 1.
std::size_t coloursIn(const QImage& image) {
    // Looks at every eighth pixel in both directions, so a small mark between the samples can be
    // missed. A null image gives 0, which fails the callers' thresholds just as a blank page does.
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8) seen.insert(image.pixel(x, y));
    return seen.size();
}

class AccountScreensPicturesTest : public HostPagesFixture {
  protected:
    // The pictures of the pages shown now, where the window places them.
    std::vector<std::pair<QPoint, QImage>> shownPages() {
        host_->refresh();
        std::vector<std::pair<QPoint, QImage>> pages;
        for (host::HostWebEngine* engine : profile_->engines()) {
            QWidget* widget = engine->widget();
            if (!widget || !widget->isVisible()) continue;
            // A web engine view draws its content in a child widget that is its focus proxy, so
            // that one is grabbed where it exists. The position still comes from the outer widget.
            QWidget* surface = widget->focusProxy() ? widget->focusProxy() : widget;
            pages.emplace_back(widget->geometry().topLeft(), surface->grab().toImage());
        }
        return pages;
    }
    // Whether every page shown has drawn a frame since it loaded (its frames included).
    bool pagesDrawn() {
        // Meant to be polled: the first call on a fresh page only asks for the frames and gets
        // "undefined", and a later call finds "yes". The loop goes on past an undrawn page so that
        // all visible pages get their request in the same pass. With no page visible the answer is
        // true at once, which lets native screens through.
        bool drawn = true;
        for (host::HostWebEngine* engine : profile_->engines()) {
            if (!engine->widget() || !engine->widget()->isVisible()) continue;
            // The inner callback runs one frame after the outer, so a whole frame has been
            // produced by the time the flag is set. The flag lives on the page's window object, so
            // a newly loaded document starts without it.
            const std::string state = engine->evaluateJavaScript(
                "if (!window.taxiDrawn) requestAnimationFrame(function () {"
                "  requestAnimationFrame(function () { window.taxiDrawn = 'yes'; }); });"
                "String(window.taxiDrawn)");
            drawn = drawn && state == "yes";
        }
        return drawn;
    }
    // Writes pictures/app/<name>.png: the window with its pages, once each page has drawn.
    QImage picture(const std::string& name) {
        advance(1);  // the progress bar's last move
        host_->refresh();
        // These checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value; after a failure the picture is still written, which helps to see what was wrong.
        EXPECT_TRUE(spin([&] { return pagesDrawn(); })) << name;
        std::vector<std::pair<QPoint, QImage>> pages;
        // A page may report its frame as drawn before the widget shows it, so the grabs are
        // repeated until each holds at least 3 colours. The last set grabbed is the one painted
        // below.
        EXPECT_TRUE(spin([&] {
            pages = shownPages();
            for (const auto& [at, page] : pages)
                if (coloursIn(page) < 3) return false;
            return true;
        })) << name;
        QImage frame = host_->renderFrame();
        QPainter painter(&frame);
        // The pages are grabbed separately and laid over the window's own frame at their places.
        for (const auto& [at, page] : pages) painter.drawImage(at, page);
        painter.end();
        EXPECT_TRUE(host::Screenshot::save(
            frame, std::string(TAXI_PICTURES_DIR) + "/app/" + name + ".png"));
        EXPECT_GT(coloursIn(frame), 4u) << name;
        // Examines the live window rather than the picture, so text inside the web pages is not
        // covered.
        EXPECT_EQ(hosttest::ScreenDefects::cutTexts(*window), std::vector<std::string>{}) << name;
        return frame;
    }
    template <class Screen>
    std::shared_ptr<Screen> top() const {
        // Null when the top screen is of another type, so the tests use it both to reach a screen
        // and to check that it has opened.
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
};

TEST_F(AccountScreensPicturesTest, EverySideMenuRowOpensItsPage) {
    auto user = ZRLoginDefault::currentUser();
    user->Preferentialvolume = NumberValue(10);
    user->userFreeMoney = NumberValue(12.5);
    showHome();
    ASSERT_TRUE(closeBanners());
    struct Row {
        int row;
        const char* name;
    };
    const Row rows[] = {{0, "account"},        {1, "top-up"},      {2, "vouchers"},
                        {3, "travel-records"}, {4, "points-mall"}, {5, "notifications"},
                        {6, "about"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        home->showLeftView();
        advance(1);
        ASSERT_TRUE(test::select(home->leftView()->table, r.row));
        advance(1);
        // Catches a row that opens nothing, which would otherwise yield a picture of the home
        // screen under the row's name.
        ASSERT_NE(nav->topViewController(), home);
        // Not every row has to lead to a web page; for a native screen the cast gives null and
        // there is no load to wait for.
        if (auto web = top<ServerWebPageViewController>()) {
            ASSERT_TRUE(loaded(*web));
        }
        picture("side-menu-" + std::to_string(r.row) + "-" + r.name);
        // Back to the home screen without animation, since the next round opens the menu from
        // there again.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(AccountScreensPicturesTest, TheAccountAddressesAndTheirSetter) {
    auto user = ZRLoginDefault::currentUser();
    user->userLocation = "青澜市";
    user->homeAddress = "青澜市人民政府";
    user->workAddredd = "72830";  // unset
    user->commomAddress = "";
    open(std::make_shared<UserViewController>());
    // The row comes before the section in this call: row 0 of section 1.
    ASSERT_TRUE(test::select(top<UserViewController>()->_table, 0, 1));
    advance(1);
    auto list = top<CommonAddViewController>();
    ASSERT_NE(list, nullptr);
    picture("common-addresses");

    ASSERT_TRUE(test::select(list->_table, 1));
    advance(1);
    auto setter = top<SheZhiAddressViewController>();
    ASSERT_NE(setter, nullptr);
    picture("address-setter");
    ASSERT_TRUE(test::type(setter->searchTextField, "青澜"));
    sdk::PlaceSearchResponse found;
    for (const char* name : {"青澜站", "青澜广场", "青澜市人民医院"}) {
        sdk::MapSearchPlace place;
        place.name = name;
        place.address = "青澜市解放路1号";
        place.city = "青澜市";
        place.location = {30.58, 114.29};
        found.pois.push_back(place);
    }
    // The fake search client answers only when told to. Typing must have started a keyword search
    // by now, and the latest one is answered because the typing may have started several.
    auto client = searches->last();
    ASSERT_FALSE(client->keywordSearches.empty());
    client->answer(client->keywordSearches.back(), found);
    settle();
    picture("address-setter-results");
}

TEST_F(AccountScreensPicturesTest, TheTopUpFromTheChargePageToItsResult) {
    auto page = std::make_shared<RechargeWebViewController>();
    ASSERT_TRUE(openLoaded(page));
    ASSERT_TRUE(hosttest::tapInPage(*page->webView, "charge50"));
    // The tap is handled in the web page and reaches the app later, so the native screen is waited
    // for with the event loop running.
    ASSERT_TRUE(spin([&] { return top<RechargeViewController>() != nullptr; }));
    advance(1);
    auto topUp = top<RechargeViewController>();
    ASSERT_TRUE(test::tap(topUp->rows[1]));
    picture("top-up");
    // The square tick stays square in its wider box.
    EXPECT_EQ(hosttest::ScreenDefects::squashedImages(*window), std::vector<std::string>{});
    // Row 1 was chosen only for the picture; choosing row 0 again sends the payment to the Alipay
    // fake, which must hold exactly one request before its result is delivered.
    ASSERT_TRUE(test::tap(topUp->rows[0]));
    ASSERT_TRUE(test::tap(topUp->okButton));
    ASSERT_EQ(alipay->paid.size(), 1u);
    alipay->finish(std::string("9000"));
    advance(1);
    ASSERT_NE(top<RechargeFinishViewController>(), nullptr);
    picture("top-up-result");
}

TEST_F(AccountScreensPicturesTest, TheAboutPagesHelpContactAndFeedback) {
    struct Case {
        int section, row;
        const char* name;
    };
    // Each case lists the section before the row, while select takes the row first. A new about
    // screen is opened for every case, so none depends on where the last one ended.
    for (const Case& c :
         {Case{1, 0, "about-help"}, Case{1, 1, "about-contact"}, Case{0, 1, "about-feedback"}}) {
        SCOPED_TRACE(c.name);
        auto about = std::make_shared<AboutUsViewController>();
        open(about);
        ASSERT_TRUE(test::select(about->_table, c.row, c.section));
        advance(1);
        auto web = top<ServerWebPageViewController>();
        ASSERT_NE(web, nullptr);
        ASSERT_TRUE(loaded(*web));
        picture(c.name);
    }
}

}  // namespace
