/*
 * Drives a real web engine page against a loopback site and checks what a recording client hears
 * from it: link checks, titles, finished loads, alerts and confirms. The fixture loads "/records"
 * before each test and then forgets the checks of that load, so a test counts only what it causes
 * itself. Tests act on the page by script, which runs asynchronously, and then wait for the effect
 * to show in the client, in the list of finished loads or at the site. Where a test needs to prove
 * that nothing more was reported, it first makes a round trip through the page.
 */
#include "host/WebPage.h"

#include <gtest/gtest.h>

#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <vector>

#include "host/WebProfile.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/webengine/LoopbackSite.h"

namespace {

// Keeps what the page reports so that tests can compare it. It also decides navigation: an address
// containing one of the two app schemes anywhere is refused by default, and other addresses go
// ahead.
struct RecordingClient : ui::WebEngineClient {
    std::vector<std::string> checked;
    std::vector<std::string> alerts;
    std::vector<std::string> confirms;
    bool confirmAnswer = false;
    bool allowAppLinks = false;
    int finished = 0;
    std::string title;

    bool shouldStartLoad(const std::string& url, Navigation, Frame) override {
        checked.push_back(url);
        const bool appLink = url.find("payto://") != std::string::npos ||
                             url.find("phoneto://") != std::string::npos;
        return !appLink || allowAppLinks;
    }
    void didFinishLoad() override { ++finished; }
    void didChangeTitle(const std::string& t) override { title = t; }
    void runAlert(const std::string& message) override { alerts.push_back(message); }
    bool runConfirm(const std::string& message) override {
        confirms.push_back(message);
        return confirmAnswer;
    }
};

class WebPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = std::make_unique<host::WebProfile>();
        view_ = std::make_unique<QWebEngineView>();
        page_ = engine_->createPage();
        page_->setClient(&client_);
        view_->setPage(page_);
        view_->resize(375, 667);
        view_->show();
        // The page is also the context object, so the connection ends with it. Only successful
        // loads are recorded, which means a refused or failed load never satisfies loadedSince.
        QObject::connect(page_, &QWebEnginePage::loadingChanged, page_,
                         [this](const QWebEngineLoadingInfo& info) {
                             if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                                 loadedUrls_.push_back(info.url());
                         });
        ASSERT_TRUE(loadAndWait(server_.url("/records")));
        // Loading the records may itself have asked the client, so the list is emptied before a
        // test counts its entries.
        client_.checked.clear();
    }
    void TearDown() override {
        // The client is detached first, so nothing that happens while the view and page go down is
        // reported to it. The view then goes while its page still exists.
        page_->setClient(nullptr);
        view_.reset();
        engine_.reset();  // deletes the page before the profile
    }
    void click(const char* id) {
        // The call returns before the click has happened, so the caller has to wait for its
        // effect.
        page_->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    }
    // Whether the engine has finished loading `url` since `since` loads had finished.
    bool loadedSince(std::size_t since, const QString& url) const {
        return std::find(loadedUrls_.begin() + static_cast<std::ptrdiff_t>(since),
                         loadedUrls_.end(), QUrl(url)) != loadedUrls_.end();
    }
    // Loads `url` and waits until that very load has finished: a navigation still on its way
    // from before may finish meanwhile, and must not pass for it.
    bool loadAndWait(const QString& url) {
        // Taken before the load starts. With 3 loads finished so far, only entries from index 3 on
        // count, so an earlier visit to the same address does not pass for this one.
        const std::size_t since = loadedUrls_.size();
        page_->load(QUrl(url));
        return hosttest::waitFor([&] { return loadedSince(since, url); });
    }
    // A round trip through the page: what the page reported before (a link it caught) has reached
    // the client by the time its answer comes.
    bool pageAnswered() {
        // The flag is shared with the callback because the answer may come after the wait has
        // given up, when a local variable would be gone.
        auto answered = std::make_shared<bool>(false);
        page_->runJavaScript(QStringLiteral("1"),
                             [answered](const QVariant&) { *answered = true; });
        return hosttest::waitFor([&] { return *answered; });
    }

    hosttest::LoopbackSite server_;
    RecordingClient client_;
    std::unique_ptr<host::WebProfile> engine_;
    std::unique_ptr<QWebEngineView> view_;
    host::WebPage* page_ = nullptr;
    std::vector<QUrl> loadedUrls_;  // every load the engine finished, in order
};

TEST_F(WebPageTest, AppLinksReachTheCheckAsWritten) {
    struct Case {
        const char* id;
        std::string expected;
    };
    const Case cases[] = {
        {"pay", "payto://42"}, {"payByScript", "payto://1001"}, {"phone", "phoneto://13800138000"}};
    for (const auto& c : cases) {
        client_.checked.clear();
        click(c.id);
        ASSERT_TRUE(hosttest::waitFor([&] { return !client_.checked.empty(); })) << c.id;
        // The wait above ends at the first report. The round trip gives a second report of the
        // same click time to arrive, so the count of 1 below means exactly once.
        ASSERT_TRUE(pageAnswered());
        ASSERT_EQ(client_.checked.size(), 1u) << c.id;
        EXPECT_EQ(client_.checked[0], c.expected);
    }
    // Refused links leave the page where it was.
    EXPECT_EQ(page_->url(), QUrl(server_.url("/records")));
}

TEST_F(WebPageTest, SameDocumentHandBackReachesTheCheckEachTime) {
    // Differs from the loaded address only after the "#", so following it stays within the same
    // document and loads nothing.
    const std::string handBack = server_.url("/records").toStdString() + "#?money=50&gift=10";
    // The second time the address does not change: the check still hears of it.
    for (std::size_t times : {1u, 2u}) {
        // The list is not cleared between rounds, so it must hold 1 entry after the first click
        // and 2 after the second.
        click("topup");
        ASSERT_TRUE(hosttest::waitFor([&] { return client_.checked.size() == times; }));
        EXPECT_EQ(client_.checked.back(), handBack);
    }
}

TEST_F(WebPageTest, OrdinaryLinkIsCheckedOnceAndLoads) {
    const int before = client_.finished;
    click("next");
    // Waits for both signs because the title and the end of the load may come in either order.
    ASSERT_TRUE(
        hosttest::waitFor([&] { return client_.finished > before && client_.title == "next"; }));
    ASSERT_EQ(client_.checked.size(), 1u);
    EXPECT_EQ(client_.checked[0], server_.url("/next").toStdString());
}

TEST_F(WebPageTest, PageThatHandlesItsOwnLinkKeepsIt) {
    click("own");
    ASSERT_TRUE(hosttest::waitFor([&] { return client_.title == "own"; }));
    // The title shows that the page's own handler ran. Only after this round trip does an empty
    // list mean that the link was not reported.
    ASSERT_TRUE(pageAnswered());
    EXPECT_TRUE(client_.checked.empty());
}

TEST_F(WebPageTest, OnlyThePagesOwnSiteIsToldWhichPageAsked) {
    struct Case {
        const char* name;
        bool otherSite;
        QString script;  // asks for "/next" of the site
        bool navigates;  // the page goes there
    };
    const Case cases[] = {
        {"a link on the same site", false, QStringLiteral("location.href = '%1';"), true},
        {"a page on another site", true, QStringLiteral("location.href = '%1';"), true},
        {"an image from another site", true,
         QStringLiteral("var i = new Image(); i.src = '%1'; document.body.appendChild(i);"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new site for each case, so a request recorded in an earlier case cannot satisfy the
        // wait below.
        hosttest::LoopbackSite other;
        const hosttest::LoopbackSite& site = c.otherSite ? other : server_;
        ASSERT_TRUE(loadAndWait(server_.url("/records")));
        const std::size_t loads = loadedUrls_.size();
        page_->runJavaScript(c.script.arg(site.url("/next")));
        ASSERT_TRUE(hosttest::waitFor([&] { return site.refererOf("/next").has_value(); }));
        // The value is present once the request has arrived, even if it named no page. Another
        // site must therefore give an empty text, not a missing one.
        EXPECT_EQ(*site.refererOf("/next"),
                  c.otherSite ? std::string() : server_.url("/records").toStdString());
        // The page that went there has loaded before the next case loads the records again.
        if (c.navigates) {
            ASSERT_TRUE(hosttest::waitFor([&] { return loadedSince(loads, site.url("/next")); }));
        }
    }
}

TEST_F(WebPageTest, AlertAndConfirmReachTheClientAndConfirmGivesTheAnswer) {
    for (bool answer : {true, false}) {
        client_.alerts.clear();
        client_.confirms.clear();
        // Set before the script runs, because the confirm is answered while the page waits for it.
        // The two rounds expect different titles, so the title left by the first cannot end the
        // second wait.
        client_.confirmAnswer = answer;
        page_->runJavaScript(QStringLiteral("ask();"));
        const std::string expected = answer ? "answer:yes" : "answer:no";
        ASSERT_TRUE(hosttest::waitFor([&] { return client_.title == expected; })) << client_.title;
        EXPECT_EQ(client_.alerts, std::vector<std::string>{"支付成功"});
        EXPECT_EQ(client_.confirms, std::vector<std::string>{"确定取消订单吗？"});
    }
}

}  // namespace
