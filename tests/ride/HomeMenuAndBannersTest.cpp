/*
 * Covers what surrounds the map on the home screen: the advertising banners, the passenger
 * refresh, the side menu, the footer and the shortcut destinations in the header. A test usually
 * scripts the fake back-end's answer, shows the home screen, waits for the effect and then acts by
 * taps or by calling the screen's own handlers. The script has to be in place before showHome,
 * because the banners and the passenger are asked for during the load. The banner lists for images
 * and links run side by side, and an index into one is used for the other. Signed-in tests also
 * read the current user, which the refresh fills in.
 */
#include <algorithm>

#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "src/account/AboutUsWebViewController.h"
#include "tests/support/HomeScreenTest.h"

namespace {

using HomeMenuAndBannersTest = test::HomeScreenTest;

constexpr const char* kAdvertising = "passenger_v_1_2/index/advertising";

std::shared_ptr<ui::ImageView> banner(const std::shared_ptr<HomePageViewController>& home, int i) {
    // The scroll view exists only once the banners have arrived, so null means "not yet" as well
    // as "no such banner"; the waits below rely on that.
    if (!home->bannerView->bannerScrollView) return nullptr;
    return std::dynamic_pointer_cast<ui::ImageView>(
        home->bannerView->bannerScrollView->viewWithTag(HomeBannerView::kBannerTagBase + i));
}

// Pages the banners to image i and taps it, as the passenger would.
bool tapBanner(const std::shared_ptr<HomePageViewController>& home, int i) {
    auto scroll = home->bannerView->bannerScrollView;
    if (!scroll) return false;
    // One page is as wide as the scroll view: with a width of 300, image 2 starts at 600. The
    // layout afterwards puts the views in place before the tap looks for its target.
    scroll->setContentOffset({scroll->bounds().width() * i, 0});
    scroll->window()->layoutIfNeeded();
    return test::tap(banner(home, i));
}

TEST_F(HomeMenuAndBannersTest, TheBannersArriveAtLoadAndTheGiftButtonShowsThemAgain) {
    showHome();
    EXPECT_FALSE(home->bannerView->isHidden());  // visible from the start
    ASSERT_TRUE(waitFor([&] { return home->bannerView->bannerScrollView != nullptr; }));
    // The side menu asks the same address with no fields; the home screen asks for type 4.
    const auto asked = backend.requestsTo(kAdvertising);
    // Counts only the requests with type 4, so those of the side menu cannot hide a second one
    // from the home screen.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const auto& r) { return r.field("type") == "4"; }),
              1);
    ASSERT_EQ(home->bannerView->bannerImgUrl.size(), 2u);
    EXPECT_EQ(home->bannerView->bannerPage->numberOfPages(), 2);
    // Both pictures must be in before the banners are closed, because the second showing is
    // expected to have them at once.
    ASSERT_TRUE(waitFor([&] { return banner(home, 0)->image() && banner(home, 1)->image(); }));

    home->bannerView->bannerScrollView->setContentOffset(
        {home->bannerView->bannerScrollView->bounds().width(), 0});
    EXPECT_EQ(home->bannerView->bannerPage->currentPage(), 1);
    ASSERT_TRUE(test::tap(home->bannerView->noBtn));
    EXPECT_TRUE(home->bannerView->isHidden());
    // Closing takes the scroll view out of the window and does not merely hide its parent; the
    // lists of addresses stay for the next showing.
    EXPECT_FALSE(home->bannerView->bannerScrollView->superview());

    home->riItemClick();
    EXPECT_FALSE(home->bannerView->isHidden());
    // The banners were closed on page 1, but a new showing starts at page 0 again.
    EXPECT_EQ(home->bannerView->bannerPage->currentPage(), 0);
    EXPECT_EQ(home->bannerView->bannerImgUrl.size(), 2u);
    EXPECT_TRUE(banner(home, 1)->image());  // from memory, no new request
    ASSERT_TRUE(test::tap(banner(home, 0)));
    EXPECT_TRUE(home->bannerView->isHidden());
}

TEST_F(HomeMenuAndBannersTest, ATappedBannerOpensItsWebLinkOnTheHomeFlow) {
    struct Case {
        std::string link;
        std::string opened;  // the page's address; empty: a blank page
    };
    const std::string base = backend.baseUrl();
    // Only http and https links are loaded, and the scheme may be in capitals. For the others the
    // page still opens and remembers the link as given, but its web view stays blank.
    const std::vector<Case> cases = {
        {base + "/xxx/web/ad.html", base + "/xxx/web/ad.html"},
        {"HTTPS://a/3", "HTTPS://a/3"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The first two links differ from the third, so opening the link of a wrong banner would
        // show in the address.
        base::Json data = base::Json::array();
        for (const auto& link : {std::string("http://a/1"), std::string("http://a/2"), c.link})
            data.push_back({{"img", base + "/images/banner1.png"}, {"link", link}});
        backend.script(kAdvertising, fake::FakeAnswer::json({{"flag", 1}, {"data", data}}));
        showHome();
        ASSERT_TRUE(waitFor([&] { return banner(home, 2) != nullptr; }));
        ASSERT_TRUE(tapBanner(home, 2));  // the third banner opens the third link
        EXPECT_TRUE(home->bannerView->isHidden());
        advance(1);  // the push is animated
        auto web = std::dynamic_pointer_cast<AboutUsWebViewController>(nav->topViewController());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->requestURLString(), c.link);
        EXPECT_EQ(web->webView->currentURL(), c.opened);
        // Home and the web page, in each round: showHome begins with a new stack, so pages of
        // earlier rounds do not add up.
        EXPECT_EQ(nav->viewControllers().size(), 2u);
    }
}

TEST_F(HomeMenuAndBannersTest, ABannerWithoutALinkOpensNothing) {
    showHome();
    ASSERT_TRUE(waitFor([&] { return banner(home, 1) != nullptr; }));
    // Banner 1 still has its picture, but the link list now ends at index 0. Reading it without
    // checking its length would run past the end.
    home->bannerView->bannerImgLink.resize(1);  // a link list shorter than the images
    ASSERT_TRUE(tapBanner(home, 1));
    // Gives a push time to finish, so that one made by mistake would be on top below.
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(HomeMenuAndBannersTest, OnlyHttpBannerAddressesAreFetchedAndTheirSizeIsCapped) {
    // Just 1024 bytes over the limit, so it is the limit that stops the picture and not some far
    // larger bound.
    const std::string huge(BannerImageLoader::kMaxBytes + 1024, 'x');
    backend.route("/images/huge.png", [huge](const fake::FakeRequest&) {
        return fake::FakeAnswer::raw(huge, "image/png");
    });
    const std::string base = backend.baseUrl();
    // Two addresses that must not be fetched, one picture that is too large and, last, a good one.
    // The good one at the end shows that the entries before it do not hold it up.
    backend.script(
        kAdvertising,
        fake::FakeAnswer::json(
            {{"flag", 1},
             {"data", base::Json::array({{{"img", "file:///etc/passwd"}, {"link", "a"}},
                                         {{"img", base + "/images/huge.png"}},
                                         {{"img", "ftp://127.0.0.1/x.png"}, {"link", "c"}},
                                         {{"img", base + "/images/banner1.png"}}})}}));
    showHome();
    // All four addresses stay in the list; a refused one keeps its page and merely has no picture.
    ASSERT_TRUE(waitFor([&] { return home->bannerView->bannerImgUrl.size() == 4; }));
    ASSERT_TRUE(waitFor([&] { return banner(home, 3)->image() != nullptr; }));
    // The large picture is asked for and dropped once it answers, unlike the file and ftp
    // addresses, which are turned down by their scheme.
    ASSERT_TRUE(waitFor([&] { return backend.requestCount("/images/huge.png") == 1; }));
    // The checks for missing pictures come after this, so that a late one would have had its
    // chance to appear.
    settle();
    EXPECT_FALSE(banner(home, 0)->image());
    EXPECT_FALSE(banner(home, 1)->image());  // too large
    EXPECT_FALSE(banner(home, 2)->image());
    EXPECT_TRUE(logContains("banner image not fetched: file:///etc/passwd"));
    // An entry without a link gets the empty text, so the lists stay in step.
    EXPECT_EQ(home->bannerView->bannerImgLink, (std::vector<std::string>{"a", "", "c", ""}));
}

// The loader stores a picture by its address, whether or not the view it was meant for is still
// there. So the work of the first request is not lost when the banners go early.
TEST_F(HomeMenuAndBannersTest, APictureWhoseBannerWentMeanwhileIsKeptForTheNextShowing) {
    const std::string address = backend.baseUrl() + "/images/banner1.png";
    auto gone = ui::ImageView::create();
    BannerImageLoader::load(gone, address);
    gone.reset();  // the banner went before its picture came
    // The answer has to arrive while no view is waiting for it; otherwise the next load would send
    // a request of its own.
    ASSERT_TRUE(waitForAnswers());
    ASSERT_EQ(backend.requestCount("/images/banner1.png"), 1u);
    auto next = ui::ImageView::create();
    BannerImageLoader::load(next, address);
    EXPECT_TRUE(next->image());  // from memory, at once
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount("/images/banner1.png"), 1u);
}

// A long answer must not turn into thousands of views and requests, so the list is cut before the
// banners are built.
TEST_F(HomeMenuAndBannersTest, OneAnswerShowsAndFetchesAtMostTheCapOfBanners) {
    const std::string base = backend.baseUrl();
    base::Json list = base::Json::array();
    for (int i = 0; i < 3000; ++i)
        list.push_back({{"img", base + "/images/many/" + std::to_string(i) + ".png"}});
    backend.script(kAdvertising, fake::FakeAnswer::json({{"flag", 1}, {"data", list}}));
    showHome();
    ASSERT_TRUE(waitFor([&] { return home->bannerView->bannerScrollView != nullptr; }));
    settle();
    // The images, the links and the page dots must all be cut to the same length, because one
    // index serves all three.
    const auto cap = HomeBannerView::kMaxBanners;
    EXPECT_EQ(home->bannerView->bannerImgUrl.size(), cap);
    EXPECT_EQ(home->bannerView->bannerImgLink.size(), cap);
    EXPECT_EQ(home->bannerView->bannerPage->numberOfPages(), static_cast<int>(cap));
    // Tags count from 0, so the last banner is cap − 1 and the tag cap has no view.
    EXPECT_TRUE(banner(home, static_cast<int>(cap) - 1));
    EXPECT_FALSE(banner(home, static_cast<int>(cap)));
    // Adds up over all 3000 addresses, so a fetch beyond the cap is counted whichever entry it was
    // for. The test asks only for an upper bound, not for every shown banner to have been fetched.
    std::size_t fetched = 0;
    for (int i = 0; i < 3000; ++i)
        fetched += backend.requestCount("/images/many/" + std::to_string(i) + ".png");
    EXPECT_LE(fetched, cap);
}

TEST_F(HomeMenuAndBannersTest, ThePassengerIsRefreshedAtLoadAndOnEveryAppearanceInMemory) {
    signIn();
    showHome();
    // One request comes from the load and one from the first appearance.
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kUserInfo) == 2; }));
    const auto sent = backend.lastRequestTo(kUserInfo);
    EXPECT_EQ(sent->field("uid"), "25");
    EXPECT_EQ(sent->field("token").size(), 48u);
    // The request is counted before its answer is stored in the user, so the values need a wait of
    // their own.
    ASSERT_TRUE(
        waitFor([&] { return ZRLoginDefault::currentUser()->userFreeMoney.text() == "100.50"; }));
    EXPECT_EQ(ZRLoginDefault::currentUser()->userGiveMoney.text(), "5.00");
    EXPECT_EQ(ZRLoginDefault::currentUser()->Preferentialvolume.text(), "10");

    // Covering the home screen and coming back makes it appear again without a new load, so the
    // count rises by one and not by two.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kUserInfo) == 3; }));
}

TEST_F(HomeMenuAndBannersTest, WithoutAStoredUserIdTheLoadRefreshIsSkipped) {
    // Signed in, but with no user id stored: the refresh at load is left out and the one at
    // appearance still goes, which gives 1 instead of 2.
    signIn("乘客", false);
    showHome();
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kUserInfo) == 1; }));
    // Leaves time for a second request, since the wait above is met as soon as the first is in.
    advance(0.5);
    ASSERT_TRUE(waitForAnswers());
    EXPECT_EQ(backend.requestCount(kUserInfo), 1u);
}

// Both refreshes of a start can bring this answer, so the screen must hold back a second alert
// while the first is up.
TEST_F(HomeMenuAndBannersTest, SignedInElsewhereShowsOneAlertThatLeadsToSignIn) {
    signIn();
    backend.script(kUserInfo,
                   fake::FakeAnswer::json(
                       {{"flag", 0}, {"error", HomePageViewController::kSignedInElsewhere}}));
    showHome();
    // Waiting for both requests matters: after only one, a single alert would prove nothing.
    ASSERT_TRUE(waitFor([&] { return backend.requestCount(kUserInfo) == 2 && home->alertLogin; }));
    settle();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->tag(), HomePageViewController::kLoginAlertTag);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "重新登录");
    ASSERT_TRUE(test::tap(alerts[0]->buttonAtIndex(0)));
    settle();
    // The sign-in screen comes inside a navigation controller of its own, presented over the home
    // flow and not pushed onto it.
    auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
}

TEST_F(HomeMenuAndBannersTest, TheSideMenuSlidesInDimsAndCloses) {
    signIn();
    showHome();
    ASSERT_TRUE(closeBanners());
    auto menu = home->leftView();
    ASSERT_TRUE(menu);
    const double w = home->view()->bounds().width();
    // While closed, the menu waits one full width to the left of the screen.
    EXPECT_EQ(menu->frame().minX(), -w);
    auto user = ui::Button::create();
    // leftItemClick gets the button that was tapped, so a loose button with the user tag can stand
    // in for the one in the bar.
    user->setTag(BaseViewController::kUserButtonTag);
    home->leftItemClick(*user);
    advance(0.19);
    // The dimming is not yet complete at 0.19 s; by 0.29 s the menu is in place and the background
    // is dark.
    EXPECT_NE(menu->tapBackView->backgroundColor(), ui::Color::rgb255(1, 1, 1, 0.4));
    advance(0.1);
    EXPECT_EQ(menu->frame().minX(), 0);
    EXPECT_EQ(menu->tapBackView->backgroundColor(), ui::Color::rgb255(1, 1, 1, 0.4));
    home->ClickTableViewCellAction(9);  // no page: only closes
    // Closing clears the dimming at once, before the menu has slid away, so this is checked
    // without any time passing.
    EXPECT_EQ(menu->tapBackView->backgroundColor(), ui::Color::clear());
    advance(0.3);
    EXPECT_EQ(menu->frame().minX(), -w);
}

TEST_F(HomeMenuAndBannersTest, TheFooterNeedsAStartAndASignedInPassenger) {
    std::vector<std::string> opened;
    // Catches the addresses handed to the system, so the phone button can be tested without a
    // call.
    ui::Application::sharedApplication().setOpenURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    showHome();
    ASSERT_TRUE(closeBanners());
    auto footer = home->homePageFooterView;
    ASSERT_TRUE(test::tap(footer->btnNowUseCar));
    EXPECT_TRUE(test::findByText(window, HomePageViewController::kNoStart));
    // Ordering by phone needs neither a start nor a signed-in passenger, so it works right after
    // the refusal above.
    ASSERT_TRUE(test::tap(footer->btnPhone));
    EXPECT_EQ(opened, std::vector<std::string>{"tel://4008872830"});

    home->senBeginWhenPop(place("", 30.58f, 114.29f));
    // Without this wait the old hint would still be found below, and the check would pass whatever
    // the second tap did.
    advance(3);                              // the hint goes
    ASSERT_TRUE(test::tap(footer->btnAdd));  // a start without a name is no start here
    EXPECT_TRUE(test::findByText(window, HomePageViewController::kNoStart));
    home->senBeginWhenPop(place("青澜大厦", 30.58f, 114.29f));
    // The start is checked before the passenger: only now, with a named start, does the tap get as
    // far as asking for sign-in.
    ASSERT_TRUE(test::tap(footer->btnAdd));  // signed out: the sign-in screen
    settle();
    EXPECT_TRUE(nav->presentedViewController());
}

TEST_F(HomeMenuAndBannersTest, ShortcutDestinationsKeepToTheListsIndexes) {
    signIn();
    // The addresses come with the passenger refresh.
    backend.script(kUserInfo, fake::FakeAnswer::json({{"flag", 1},
                                                      {"info",
                                                       {{"home_addr", "江宁省青澜市解放路200号"},
                                                        {"home_lat", "30.5775"},
                                                        {"home_lon", "114.3012"},
                                                        {"com_addr", "滨江大道18号"},
                                                        {"com_lat", "0"},
                                                        {"com_lon", "0"}}}}));
    showHome();
    // The address arrives with the refresh; a shortcut pressed earlier would find none.
    ASSERT_TRUE(waitFor([&] {
        return ZRLoginDefault::currentUser()->homeAddress.value_or("") == "江宁省青澜市解放路200号";
    }));
    // A reference to the header's own list, so the changes made by the shortcuts show here without
    // reading it again.
    auto& places = *home->headerView->array;
    home->ClickSettingAddressButtonAction(10);  // no start: nowhere to put a destination
    EXPECT_TRUE(places.empty());
    home->senBeginWhenPop(place("人民政府", 30.581f, 114.298f));
    home->ClickSettingAddressButtonAction(10);
    // The start keeps index 0 and the destination goes to index 1; with no start, index 1 would
    // have nothing before it.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1]->mName, "江宁省青澜市解放路200号");
    EXPECT_FLOAT_EQ(places[1]->mLatitude, 30.5775f);
    home->ClickSettingAddressButtonAction(10);
    EXPECT_EQ(places.size(), 2u);  // replaced, not added
    // Shortcut 11 is the company address, which has a text but the position 0, 0. That counts as
    // not set: the hint appears and the destination chosen before stays.
    home->ClickSettingAddressButtonAction(11);
    EXPECT_TRUE(test::findByText(window, "该地址设置失效，请重新设置"));
    EXPECT_EQ(places.size(), 2u);
    // The header shows the start only, in one 48-point row.
    home->headerView->table->reloadData();
    window->layoutIfNeeded();
    // The list holds two places at this point, yet the table must still show a single row.
    EXPECT_EQ(home->headerView->table->numberOfRows(0), 1);
    EXPECT_EQ(home->headerView->table->rectForRow({0, 0}).height(), 48);
    EXPECT_EQ(headerText(0), "人民政府");
}

// The text is cut once, after 省 if there is one and otherwise after 自治区. So 江宁省青山自治区路 loses only
// 江宁省 and keeps 青山自治区路, while a name with neither, or an empty one, comes back unchanged.
TEST(HeaderShowAddressViewText, TheDestinationRowDropsTheProvince) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"江宁省青澜市解放路200号", "青澜市解放路200号"},
        {"青山自治区乌兰市人民路", "乌兰市人民路"},
        {"江宁省青山自治区路", "青山自治区路"},
        {"青澜市解放路", "青澜市解放路"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HeaderShowAddressView::destinationText(c.name), c.shown);
}

}  // namespace
