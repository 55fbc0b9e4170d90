// The server's pages in their screens on the real web engine, served by the fake back-end on
// loopback: the top-up page's hand-back, the travel records' call and pay links as the engine
// delivers them, going back through the page's history and the title taken at each finish.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <map>

#include "platform/ui/Application.h"
#include "src/account/AboutUsWebViewController.h"
#include "src/account/IntegralMallViewController.h"
#include "src/account/NotificationCenterViewController.h"
#include "src/account/TravelRecordViewController.h"
#include "src/common/WebViewJavaScriptAlert.h"
#include "src/payment/PayViewController.h"
#include "src/payment/RechargeViewController.h"
#include "src/payment/RechargeWebViewController.h"
#include "tests/host/webengine/HostPagesFixture.h"
#include "tests/host/webengine/LoopbackSite.h"
#include "tests/host/webengine/PageTap.h"
#include "tests/support/UserActions.h"
#include "tools/fake_backend/RoutesWebPages.h"

namespace {

constexpr const char* kPayInfo = "passenger_v_1_3/order/orderpayinit";

class ServerWebPagesHostTest : public HostPagesFixture {
  protected:
    std::size_t logLinesWith(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& line : logLines()) n += line.find(text) != std::string::npos;
        return n;
    }
    template <typename Screen>
    std::size_t screensOf() const {
        std::size_t n = 0;
        for (const auto& screen : nav->viewControllers())
            n += std::dynamic_pointer_cast<Screen>(screen) != nullptr;
        return n;
    }
    // The server's page at `path` ("<path>/*") is `body`, in a page of its own.
    void serve(const std::string& path, const std::string& body) {
        const std::string html =
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>page"
            "</title></head><body>" +
            body + "</body></html>";
        backend.route(path + "/*",
                      [html](const fake::FakeRequest&) { return fake::FakeAnswer::html(html); });
    }
    // A button "go" whose script goes to `address` `times` times, then sets the title "done".
    static std::string repeatedly(const std::string& address, int times) {
        return "<button id=\"go\" style=\"display:block;width:100%;height:120px\" onclick=\""
               "for (var n = 0; n < " +
               std::to_string(times) + "; n++) location.href = '" + address +
               "'; document.title = 'done';\">go</button>";
    }
    // The passenger answers every question of a page at once, as it shows; `asked` lists them.
    // The app waits for the answer to a confirmation while Qt turns, as the host's run loop does.
    struct Answering {
        explicit Answering(ServerWebPagesHostTest& test) : test_(test) {
            test_.loop->setNestedWait([](const std::function<bool()>& done, double seconds) {
                return hosttest::waitFor(done, static_cast<int>(seconds * 1000));
            });
            QObject::connect(&timer_, &QTimer::timeout, [this] {
                for (const auto& alert : ui::AlertView::visibleAlerts()) {
                    asked.push_back(alert->message());
                    alert->layoutIfNeeded();
                    test::tap(alert->buttonAtIndex(alert->numberOfButtons() - 1));
                }
            });
            timer_.start(20);
        }
        ~Answering() {
            timer_.stop();
            test_.loop->setNestedWait({});
        }
        std::vector<std::string> asked;

      private:
        ServerWebPagesHostTest& test_;
        QTimer timer_;
    };
    std::string chargeAddress() const {
        return api(std::string(fake::kChargePage) + "/id/25/ckStr/" + check("chargeCheckKey")) +
               loginSuffix();
    }
};

TEST_F(ServerWebPagesHostTest, BackFromTheChargePageLeavesItAtOnceWhateverWasChosen) {
    auto page = std::make_shared<RechargeWebViewController>();
    ASSERT_TRUE(openLoaded(page));
    // Choose, come back, choose another, come back.
    for (const char* id : {"charge50", "charge20"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(hosttest::tapInPage(*page->webView, id));
        ASSERT_TRUE(spin([&] { return screensOf<RechargeViewController>() == 1; }));
        std::dynamic_pointer_cast<RechargeViewController>(nav->topViewController())
            ->backButtonClickedAction();
        advance(1);
        ASSERT_EQ(nav->topViewController(), page);
    }
    // The hand-backs left nothing in the page's history: one press leaves the page.
    EXPECT_FALSE(page->webView->canGoBack());
    page->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(page->webView->stringByEvaluatingJavaScript("'answered'"), "answered");
    ASSERT_TRUE(spin([&] { return !page->webView->isLoading(); }));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ServerWebPagesHostTest, APageOpensItsScreenOnceWhateverItsTappedScriptRepeats) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ServerWebPageViewController>()> make;
        std::string path, address;
        std::function<std::size_t()> opened;
        int times;
    };
    const std::vector<Case> cases = {
        {"the top-up hand-back", [] { return std::make_shared<RechargeWebViewController>(); },
         fake::kChargePage, "#?money=66&gift=6",
         [this] { return screensOf<RechargeViewController>(); }, 8},
        {"the payment link", [] { return std::make_shared<TravelRecordViewController>(); },
         fake::kTripListPage, std::string("payto://") + fake::kUnpaidOrderId,
         [this] { return screensOf<PayViewController>(); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.path, repeatedly(c.address, c.times));
        auto page = c.make();
        ASSERT_TRUE(openLoaded(page));
        ASSERT_TRUE(hosttest::tapInPage(*page->webView, "go"));
        ASSERT_TRUE(spin([&] { return page->webView->pageTitle() == "done"; }));
        ASSERT_EQ(page->webView->stringByEvaluatingJavaScript("'answered'"), "answered");
        ASSERT_TRUE(waitForAnswers());
        ASSERT_TRUE(spin([&] { return c.opened() >= 1; }));
        advance(1);
        EXPECT_EQ(c.opened(), 1u);
    }
}

// Only the passenger's tap on the page itself hands an amount back or opens a payment: not a
// frame of another site inside the page (its script, or its link that names the whole page, to
// the page's own address or another of the server's), and not the page's own script by itself.
TEST_F(ServerWebPagesHostTest, OnlyThePassengersTapOnThePageItselfHandsBackOrPays) {
    hosttest::LoopbackSite other;
    const std::string handBack = "#?money=44&gift=4";
    const std::string elsewhere = api(fake::kChargePage) + "/elsewhere" + handBack;
    const std::string pay = std::string("payto://") + fake::kUnpaidOrderId;
    // The whole frame is the link, so a tap on the frame taps it.
    const std::string fills = " style=\"display:block;width:300px;height:150px\"";
    const std::string frame = "<iframe id=\"frame\" style=\"width:300px;height:150px\" src=\"" +
                              other.url("/page/frame").toStdString() + "\"></iframe>";
    auto later = [](const std::string& address) {
        return "<script>setTimeout(function () { top.location.href = '" + address +
               "'; }, 0);</script>";
    };
    struct Case {
        const char* name;
        bool records;           // the travel records, else the top-up page
        std::string frame;      // what the frame of another site holds, if one is inside
        std::string page;       // the page's own body
        bool tapFrame = false;  // the passenger taps the frame
    };
    const std::vector<Case> cases = {
        {"a frame's script, to the page's own address", false, later(chargeAddress() + handBack),
         frame},
        {"a frame's script, to another address of the server", false, later(elsewhere), frame},
        {"a frame's link to the whole page, tapped", false,
         "<a id=\"link\" target=\"_top\" href=\"" + elsewhere + "\"" + fills + ">44</a>", frame,
         true},
        {"the page's own script", false, "", later(handBack)},
        {"the records' own script", true, "", later(pay)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other.setPage("/page/frame", "<!DOCTYPE html><html><body style=\"margin:0\">" + c.frame +
                                         "</body></html>");
        serve(c.records ? fake::kTripListPage : fake::kChargePage, c.page);
        std::shared_ptr<ServerWebPageViewController> page;
        if (c.records) {
            page = std::make_shared<TravelRecordViewController>();
        } else {
            page = std::make_shared<RechargeWebViewController>();
        }
        const char* refusal =
            c.records ? "travel records: refused a payment link" : "top-up: refused a hand-back";
        const std::size_t refusals = logLinesWith(refusal);
        ASSERT_TRUE(openLoaded(page));
        if (c.tapFrame) {
            ASSERT_TRUE(hosttest::tapInPage(*page->webView, "frame"));
        }
        // The page's request reached the app, which refused it (or took it).
        ASSERT_TRUE(spin([&] {
            return logLinesWith(refusal) > refusals || nav->topViewController() != page ||
                   backend.requestCount(kPayInfo) > 0;
        }));
        EXPECT_GT(logLinesWith(refusal), refusals);
        ASSERT_EQ(page->webView->stringByEvaluatingJavaScript("'answered'"), "answered");
        ASSERT_TRUE(waitForAnswers());
        advance(1);
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_EQ(backend.requestCount(kPayInfo), 0u);
        page->backButtonClickedAction();
        advance(1);
        ASSERT_EQ(nav->topViewController(), root);
    }
}

// Only the passenger's own input, while it is being handled, counts as a tap: not a tap the
// page kept and dispatches again later, nor a key the passenger types into a field of the page.
// Enter on a link is a tap on it.
TEST_F(ServerWebPagesHostTest, OnlyThePassengersOwnTapWhileItLastsHandsBackOrPays) {
    struct HandOver {
        const char* name;
        bool records;  // on the travel records, else on the top-up page
        std::string address;
        const char* refusal;
    };
    const std::vector<HandOver> handOvers = {
        {"the top-up hand-back", false, "#?money=77&gift=7", "top-up: refused a hand-back"},
        {"the payment link", true, std::string("payto://") + fake::kUnpaidOrderId,
         "travel records: refused a payment link"},
        {"the phone link", true, std::string("phoneto://") + fake::kDriverPhone,
         "travel records: refused a phone link"},
    };
    const std::string block = " style=\"display:block;width:100%;height:120px\"";
    struct Trick {
        const char* name;
        std::function<std::string(const std::string& address)> body;
        std::function<::testing::AssertionResult(ui::WebView&)> passenger;
        bool counts;
    };
    const std::vector<Trick> tricks = {
        {"a tap kept and dispatched again from a timer",
         [&](const std::string& address) {
             return "<div id=\"plain\"" + block +
                    ">看看</div><span id=\"target\" onclick=\""
                    "location.href = '" +
                    address +
                    "';\"></span><script>"
                    "document.getElementById('plain').addEventListener('click', function (event) {"
                    " setTimeout(function () {"
                    " document.getElementById('target').dispatchEvent(event); }, 300); });"
                    "</script>";
         },
         [](ui::WebView& web) { return hosttest::tapInPage(web, "plain"); }, false},
        {"a key handler while the passenger types",
         [&](const std::string& address) {
             return "<input id=\"field\"" + block +
                    "><script>"
                    "document.getElementById('field').addEventListener('keydown', function () {"
                    " location.href = '" +
                    address + "'; });</script>";
         },
         [](ui::WebView& web) {
             const auto tapped = hosttest::tapInPage(web, "field");
             return tapped ? hosttest::pressKeyInPage(web, Qt::Key_A, QStringLiteral("a")) : tapped;
         },
         false},
        {"Enter on the link",
         [&](const std::string& address) {
             return "<a id=\"link\" href=\"" + address + "\"" + block + ">去</a>";
         },
         [](ui::WebView& web) {
             const std::string focus =
                 "document.getElementById('link').focus(); '' + document.activeElement.id";
             if (!hosttest::waitFor(
                     [&] { return web.stringByEvaluatingJavaScript(focus) == "link"; }))
                 return ::testing::AssertionFailure() << "the link takes no focus";
             return hosttest::pressKeyInPage(web, Qt::Key_Return, QStringLiteral("\r"));
         },
         true},
    };
    auto& app = ui::Application::sharedApplication();
    for (const auto& handOver : handOvers) {
        for (const auto& trick : tricks) {
            SCOPED_TRACE(std::string(handOver.name) + ", " + trick.name);
            serve(handOver.records ? fake::kTripListPage : fake::kChargePage,
                  trick.body(handOver.address));
            std::shared_ptr<ServerWebPageViewController> page;
            if (handOver.records) {
                page = std::make_shared<TravelRecordViewController>();
            } else {
                page = std::make_shared<RechargeWebViewController>();
            }
            ASSERT_TRUE(openLoaded(page));
            const std::size_t refusals = logLinesWith(handOver.refusal);
            const std::size_t dialled = app.openedURLs().size();
            const std::size_t asked = backend.requestCount(kPayInfo);
            // A screen opened, a payment asked for or a number dialled.
            auto handedOver = [&] {
                return screensOf<RechargeViewController>() + screensOf<PayViewController>() +
                       (app.openedURLs().size() - dialled) +
                       (backend.requestCount(kPayInfo) - asked);
            };
            ASSERT_TRUE(trick.passenger(*page->webView));
            ASSERT_TRUE(spin(
                [&] { return logLinesWith(handOver.refusal) > refusals || handedOver() > 0; }));
            ASSERT_EQ(page->webView->stringByEvaluatingJavaScript("'answered'"), "answered");
            ASSERT_TRUE(waitForAnswers());
            advance(1);
            if (trick.counts) {
                EXPECT_GT(handedOver(), 0u);
                EXPECT_EQ(logLinesWith(handOver.refusal), refusals);
            } else {
                EXPECT_EQ(handedOver(), 0u);
                EXPECT_GT(logLinesWith(handOver.refusal), refusals);
                EXPECT_EQ(nav->topViewController(), page);
            }
        }
    }
}

// A page that asks five questions and then loads itself again, again and again, while the
// passenger answers each question at once: a few are shown, then none however often the page
// loads itself, and one press of back leaves the page.
TEST_F(ServerWebPagesHostTest, APageThatLoadsItselfAgainGetsNoNewRunOfDialogs) {
    constexpr const char* kPath = "/xxx/about/asks.html";
    struct Case {
        const char* name;
        std::string again;  // what the page's script does after its questions
        int seconds;        // how long the page goes on at least
    };
    const std::vector<Case> cases = {
        {"its own reload", "location.reload();", 8},
        {"its own address set again", "location.href = location.href;", 0},
        {"another address", "location.replace(location.pathname + '?' + Date.now());", 0},
        {"a meta refresh",
         "var m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0';"
         " document.head.appendChild(m);",
         0},
        {"a form its script submits",
         "var f = document.createElement('form'); f.method = 'post'; document.body.appendChild(f);"
         " f.submit();",
         0},
    };
    WebViewJavaScriptAlert::install();
    Answering passenger(*this);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.route(kPath, [again = c.again](const fake::FakeRequest&) {
            return fake::FakeAnswer::html(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>问</title></head>"
                "<body><p>问</p><script>setTimeout(function () {"
                " for (var i = 0; i < 5; i++) confirm('第' + i + '问'); " +
                again + " }, 0);</script></body></html>");
        });
        passenger.asked.clear();
        auto page = std::make_shared<AboutUsWebViewController>();
        page->setRequestURLString(site("about/asks.html"));
        ASSERT_TRUE(openLoaded(page));
        const std::size_t loads = backend.requestCount(kPath);
        QElapsedTimer going;
        going.start();
        ASSERT_TRUE(spin([&] {
            return going.elapsed() >= c.seconds * 1000 && backend.requestCount(kPath) >= loads + 10;
        }));
        EXPECT_EQ(passenger.asked.size(), std::size_t(WebViewJavaScriptAlert::kMaxInARow));
        EXPECT_EQ(nav->topViewController(), page);
        page->backButtonClickedAction();
        advance(1);
        EXPECT_EQ(nav->topViewController(), root);
        ASSERT_TRUE(waitForAnswers());
    }
}

// Back passes over what a page made of its history by itself, as browsers do: one press leaves a
// page that goes on by itself (sends forms, pushes entries, refreshes to another page), back to
// the page the passenger tapped it from, if any; that page may ask its questions again, the page
// left never does. The passenger's own taps back retraces one by one.
TEST_F(ServerWebPagesHostTest, BackPassesOverTheEntriesAPageMadeByItself) {
    const auto html = [](const std::string& title, const std::string& body) {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body>" + body + "</body></html>";
    };
    const auto link = [](const std::string& to) {
        return "<a id=\"next\" href=\"" + to + "\" style=\"display:block;height:200px\">下一页</a>";
    };
    const auto refresh = [&](const std::string& title, const std::string& to) {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title><meta http-equiv=\"refresh\" content=\"2;url=" + to + "\"></head><body>" +
               title + "</body></html>";
    };
    constexpr const char* kSends = "/xxx/about/back/sends.html";
    const std::map<std::string, std::string> pages = {
        {"start.html", html("起点", link("sends.html") + "<script>confirm('起点');</script>")},
        {"sends.html", html("问",
                            "<script>setTimeout(function () {"
                            " for (var i = 0; i < 3; i++) confirm('第' + i + '问');"
                            " var f = document.createElement('form'); f.method = 'post';"
                            " document.body.appendChild(f); f.submit(); }, 0);</script>")},
        {"pushes.html", html("推",
                             "<script>for (var i = 0; i < 300; i++)"
                             " history.pushState({i: i}, '', '?' + i);</script>")},
        {"pushes-at-back.html", html("回",
                                     "<script>history.pushState({}, '', '#stay');"
                                     " addEventListener('popstate', function () {"
                                     " history.pushState({}, '', '#stay'); });</script>")},
        {"refresh1.html", refresh("刷新1", "refresh2.html")},
        {"refresh2.html", refresh("刷新2", "refresh3.html")},
        {"refresh3.html", html("刷新3", "刷新3")},
        {"links1.html", html("链接1", link("links2.html"))},
        {"links2.html", html("链接2", link("links3.html"))},
        {"links3.html", html("链接3", "")},
    };
    for (const auto& [name, content] : pages)
        backend.route("/xxx/about/back/" + name, [content](const fake::FakeRequest&) {
            return fake::FakeAnswer::html(content);
        });
    std::size_t sent = 0;  // the form page's loads, when it began to go on
    const auto script = [](ServerWebPageViewController& page, const std::string& js) {
        return page.webView->stringByEvaluatingJavaScript(js);
    };
    struct Case {
        const char* name;
        std::string page;               // the one the app loads
        std::vector<std::string> taps;  // the passenger taps "next" on as many pages
        std::function<bool(ServerWebPageViewController&)> wentOn;
        std::vector<std::string> backThrough;  // the titles back lands on before the screen goes
    };
    const std::vector<Case> cases = {
        {"a page that sends forms by itself after its questions",
         "sends.html",
         {},
         [&](ServerWebPageViewController&) { return backend.requestCount(kSends) >= sent + 10; },
         {}},
        {"a page that pushes 300 entries as it loads",
         "pushes.html",
         {},
         [&](ServerWebPageViewController& p) { return script(p, "'' + history.length") == "50"; },
         {}},
        {"a page that pushes an entry again at every back",
         "pushes-at-back.html",
         {},
         [&](ServerWebPageViewController& p) { return script(p, "location.hash") == "#stay"; },
         {}},
        {"a chain of meta refreshes",
         "refresh1.html",
         {},
         [&](ServerWebPageViewController& p) { return p.webView->pageTitle() == "刷新3"; },
         {}},
        {"a page the passenger tapped to that sends forms by itself",
         "start.html",
         {"next"},
         [&](ServerWebPageViewController&) { return backend.requestCount(kSends) >= sent + 10; },
         {"起点"}},
        {"the passenger taps through two links",
         "links1.html",
         {"next", "next"},
         [&](ServerWebPageViewController& p) { return p.webView->pageTitle() == "链接3"; },
         {"链接2", "链接1"}},
    };
    WebViewJavaScriptAlert::install();
    Answering passenger(*this);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = std::make_shared<AboutUsWebViewController>();
        page->setRequestURLString(site("about/back/" + c.page));
        ASSERT_TRUE(openLoaded(page));
        for (const auto& id : c.taps) {
            const std::string from = page->webView->currentURL();
            sent = backend.requestCount(kSends);
            ASSERT_TRUE(hosttest::tapInPage(*page->webView, id));
            ASSERT_TRUE(spin([&] {
                return page->webView->currentURL() != from && !page->webView->isLoading();
            }));
        }
        if (c.taps.empty()) sent = backend.requestCount(kSends);
        ASSERT_TRUE(spin([&] { return c.wentOn(*page); }));
        passenger.asked.clear();
        for (const auto& title : c.backThrough) {
            ASSERT_TRUE(page->webView->canGoBack());
            page->backButtonClickedAction();
            ASSERT_TRUE(spin([&] {
                return page->webView->pageTitle() == title && !page->webView->isLoading();
            }));
            EXPECT_EQ(nav->topViewController(), page);
        }
        // The page back landed on asked its question again; the page left asked none.
        const std::vector<std::string> askedAgain(c.page == "start.html", "起点");
        ASSERT_TRUE(spin([&] { return passenger.asked.size() >= askedAgain.size(); }));
        EXPECT_EQ(passenger.asked, askedAgain);
        EXPECT_FALSE(page->webView->canGoBack());
        page->backButtonClickedAction();
        advance(1);
        EXPECT_EQ(nav->topViewController(), root);
        ASSERT_TRUE(waitForAnswers());
    }
}

TEST_F(ServerWebPagesHostTest, TheTravelRecordsLinksActOnlyAsTheirPageGaveThem) {
    struct Case {
        const char* name;
        std::string id, frame;
        std::string dialled;  // "tel://..." or nothing
        std::string orderId;  // the order paid, or nothing
    };
    // A refused link does nothing but say so in the log.
    const char* const kRefused = "travel records: refused a payment link";
    const std::vector<Case> cases = {
        {"a pay link", "pay", "", "", fake::kUnpaidOrderId},
        {"a pay address set by the page's script for the tap", "payByScript", "", "",
         fake::kUnpaidOrderId},
        {"a phone link", "phone", "", std::string("tel://") + fake::kDriverPhone, ""},
        {"a doubled marker", "twice", "", "tel://13900139000", ""},
        {"a pay link inside a frame", "framePay", "frame", "", ""},
    };
    auto& app = ui::Application::sharedApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto records = std::make_shared<TravelRecordViewController>();
        ASSERT_TRUE(openLoaded(records));
        const std::string loaded = records->webView->currentURL();
        const auto dialled = app.openedURLs().size();
        const auto asked = backend.requestCount(kPayInfo);
        const auto refusals = logLinesWith(kRefused);
        ASSERT_TRUE(hosttest::tapInPage(*records->webView, c.id, c.frame));
        if (!c.orderId.empty()) {
            ASSERT_TRUE(spin([&] {
                return std::dynamic_pointer_cast<PayViewController>(nav->topViewController()) !=
                       nullptr;
            }));
            ASSERT_EQ(backend.requestCount(kPayInfo), asked + 1);
            EXPECT_EQ(backend.requestsTo(kPayInfo).back().field("or_id"), c.orderId);
        } else if (!c.dialled.empty()) {
            ASSERT_TRUE(spin([&] { return app.openedURLs().size() > dialled; }));
            EXPECT_EQ(app.openedURLs().back(), c.dialled);
        } else {
            ASSERT_TRUE(spin([&] { return logLinesWith(kRefused) > refusals; }));
        }
        // Whatever the link, nothing else happens and the records stay where they were.
        ASSERT_TRUE(waitForAnswers());
        EXPECT_EQ(backend.requestCount(kPayInfo), asked + (c.orderId.empty() ? 0 : 1));
        EXPECT_EQ(app.openedURLs().size(), dialled + (c.dialled.empty() ? 0 : 1));
        EXPECT_EQ(records->webView->currentURL(), loaded);
        EXPECT_EQ(nav->viewControllers().size(), c.orderId.empty() ? 2u : 3u);
    }
}

TEST_F(ServerWebPagesHostTest, BackGoesThroughThePageHistoryAndTheTitleFollowsEachPage) {
    auto help = std::make_shared<AboutUsWebViewController>();
    help->setTitle("帮助");
    help->setRequestURLString(site("about/about_help.html"));
    ASSERT_TRUE(openLoaded(help));
    EXPECT_EQ(help->title(), "使用帮助");  // the page's own title, once it has loaded

    ASSERT_TRUE(hosttest::tapInPage(*help->webView, "contact"));
    ASSERT_TRUE(spin([&] { return help->title() == "联系我们"; }));
    ASSERT_TRUE(help->webView->canGoBack());
    help->backButtonClickedAction();
    ASSERT_TRUE(spin([&] { return help->title() == "使用帮助"; }));
    EXPECT_EQ(nav->topViewController(), help);
    help->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

// The bar shows the page's document.title and nothing else: the engine's own stand-in for a
// page without one (its address) is no title.
TEST_F(ServerWebPagesHostTest, APageWithoutATitleLeavesTheBarEmpty) {
    struct Case {
        const char* path;
        const char* head;
        const char* shown;
    };
    for (const Case& c : {Case{"about/titled.html", "<title>使用帮助</title>", "使用帮助"},
                          Case{"about/notitle.html", "", ""},
                          Case{"about/emptytitle.html", "<title></title>", ""}}) {
        SCOPED_TRACE(c.path);
        backend.route(std::string("/xxx/") + c.path, [head = std::string(c.head)](
                                                         const fake::FakeRequest&) {
            return fake::FakeAnswer::html("<!DOCTYPE html><html><head><meta charset=\"utf-8\">" +
                                          head + "</head><body><p>帮助</p></body></html>");
        });
        auto page = std::make_shared<AboutUsWebViewController>();
        page->setTitle("帮助");
        page->setRequestURLString(site(c.path));
        ASSERT_TRUE(openLoaded(page));
        EXPECT_EQ(page->title(), c.shown);
        page->backButtonClickedAction();
        advance(1);
        ASSERT_EQ(nav->topViewController(), root);
    }
}

TEST_F(ServerWebPagesHostTest, BackInThePointsMallRetracesEveryPageFollowed) {
    auto mall = std::make_shared<IntegralMallViewController>();
    mall->setTitle("积分商城");
    ASSERT_TRUE(openLoaded(mall));
    const std::string first = mall->webView->currentURL();
    ASSERT_TRUE(hosttest::tapInPage(*mall->webView, "item1"));
    ASSERT_TRUE(
        spin([&] { return mall->webView->currentURL() == api(fake::kShopItemPage) + "/1"; }));
    ASSERT_TRUE(spin([&] { return !mall->webView->isLoading(); }));
    ASSERT_TRUE(hosttest::tapInPage(*mall->webView, "other"));
    ASSERT_TRUE(
        spin([&] { return mall->webView->currentURL() == api(fake::kShopItemPage) + "/2"; }));
    for (const std::string& expected : {api(fake::kShopItemPage) + "/1", first}) {
        ASSERT_TRUE(spin([&] { return mall->webView->canGoBack(); }));
        mall->backButtonClickedAction();
        ASSERT_TRUE(spin([&] { return mall->webView->currentURL() == expected; }));
        EXPECT_EQ(nav->topViewController(), mall);
    }
    ASSERT_TRUE(spin([&] { return !mall->webView->isLoading(); }));
    EXPECT_FALSE(mall->webView->canGoBack());
    mall->backButtonClickedAction();
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(ServerWebPagesHostTest, APageThatLogsItsOwnAddressLeavesNoSignInPartInTheLog) {
    const std::vector<std::shared_ptr<ServerWebPageViewController>> pages = {
        std::make_shared<NotificationCenterViewController>(),
        std::make_shared<TravelRecordViewController>()};
    for (const auto& page : pages) {
        ASSERT_TRUE(openLoaded(page));
        // The engine hands a page's errors to the app's log.
        page->webView->stringByEvaluatingJavaScript(
            "console.error('page at ' + location.href); ''");
        ASSERT_TRUE(spin([&] { return logContains("page at http"); }));
    }
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find(kSmsCode), std::string::npos) << line;
        EXPECT_EQ(line.find(md5String(std::string(kPhone) + kSmsCode)), std::string::npos) << line;
        EXPECT_EQ(line.find("login-token-of-test"), std::string::npos) << line;
    }
}

}  // namespace
