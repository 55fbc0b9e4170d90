#include "host/HostWebEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>

#include "host/HostTextMeasurer.h"
#include "host/HostWindow.h"
#include "host/RunLoopDriver.h"
#include "host/Screenshot.h"
#include "host/WebProfile.h"
#include "platform/base/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "src/common/WebViewJavaScriptAlert.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/webengine/LoopbackSite.h"
#include "tests/host/webengine/PageTap.h"

namespace {

using hosttest::kScale;

struct RecordingDelegate : ui::WebViewDelegate {
    std::vector<std::string> checked;
    std::vector<std::pair<Navigation, Frame>> kinds;  // of each address checked
    int finished = 0;
    bool webViewShouldStartLoad(ui::WebView&, const std::string& url, Navigation kind,
                                Frame frame) override {
        checked.push_back(url);
        kinds.emplace_back(kind, frame);
        return url.find("payto://") == std::string::npos &&
               url.find("phoneto://") == std::string::npos && url.find("#?") == std::string::npos;
    }
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override {
        failures.push_back(error);
    }
    std::vector<std::string> failures;
};

// The whole road of a page in the window: a real page behind a ui::WebView, its dialogs shown
// as the app's alerts, and a confirm() answered by a click on the alert, while the run loop and
// Qt both keep turning.
class HostWebViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
        driver_ = std::make_unique<host::RunLoopDriver>(base::RunLoop::mainShared());
        profile_ = std::make_unique<host::WebProfile>();
        host::HostWebEngine::install(profile_.get());
        // What the app's script-dialog helper does: an alert for alert(), and for confirm() an
        // alert whose answer is awaited on the run loop.
        ui::WebView::setScriptDialogs(
            {[this](ui::WebView&, const std::string& message) {
                 alerts_.push_back(message);
                 ui::AlertView::create("", message, {}, "确定")->show();
             },
             [this](ui::WebView&, const std::string& message) {
                 confirms_.push_back(message);
                 std::optional<int> tapped;
                 auto alert = ui::AlertView::create("", message, {}, "取消", {"确定"});
                 alert->setClickHandler([&tapped](ui::AlertView&, int index) { tapped = index; });
                 alert->show();
                 base::RunLoop::main().runUntil([&] { return tapped.has_value(); }, 20);
                 return tapped == 1;
             },
             {}});
        window_ = ui::Window::create({0, 0, 375, 667});
        window_->setBackgroundColor(ui::Color::white());
        window_->makeKeyAndVisible();
        host_ = std::make_unique<host::HostWindow>([this] { return window_; }, kScale);
        host_->show();
        web_ = ui::WebView::create({0, 64, 375, 603});
        web_->setDelegate(delegate_);
        window_->addSubview(web_);
        web_->loadRequest(site_.url("/records").toStdString());
        ASSERT_TRUE(hosttest::waitFor([&] { return delegate_->finished > 0; }));
        delegate_->checked.clear();
        delegate_->kinds.clear();
    }
    void TearDown() override {
        for (auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::WebView::setScriptDialogs({});
        web_.reset();
        window_.reset();
        host_.reset();
        host::HostWebEngine::install(nullptr);
        profile_.reset();
        driver_.reset();
        ui::Application::sharedApplication().reset();
        ui::TextMeasurer::setCurrent(nullptr);
    }

    host::HostWebEngine& engine() { return static_cast<host::HostWebEngine&>(*web_->engine()); }
    // A round trip through the page: what the page reported before (a link it caught) has reached
    // the app by the time its answer comes.
    bool pageAnswered() { return web_->stringByEvaluatingJavaScript("'answered'") == "answered"; }
    // The dark pixels of every other row and column (the links' text).
    static int inkOf(const QImage& image) {
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    }
    void clickLink(const char* id) {
        web_->stringByEvaluatingJavaScript("document.getElementById('" + std::string(id) +
                                           "').click(); ''");
    }
    // Clicks the alert's button as a user would, through the desktop window.
    void clickAlertButton(ui::AlertView& alert, int index) {
        auto button = alert.buttonAtIndex(index);
        const ui::Rect r = button->convertRect(button->bounds(), nullptr);
        const QPointF at(r.midX() * kScale, r.midY() * kScale);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, host_->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(host_.get(), &event);
        }
    }

    hosttest::LoopbackSite site_;
    std::unique_ptr<host::RunLoopDriver> driver_;
    std::unique_ptr<host::WebProfile> profile_;
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<host::HostWindow> host_;
    std::shared_ptr<ui::WebView> web_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::vector<std::string> alerts_, confirms_;
};

TEST_F(HostWebViewTest, LinksReachTheDelegateWithTheirExactText) {
    struct Case {
        const char* id;
        std::string expected;
    };
    const Case cases[] = {{"pay", "payto://42"},
                          {"phone", "phoneto://13800138000"},
                          {"topup", site_.url("/records").toStdString() + "#?money=50&gift=10"}};
    for (const auto& c : cases) {
        delegate_->checked.clear();
        clickLink(c.id);
        ASSERT_TRUE(hosttest::waitFor([&] { return !delegate_->checked.empty(); })) << c.id;
        ASSERT_TRUE(pageAnswered());
        EXPECT_EQ(delegate_->checked, std::vector<std::string>{c.expected}) << c.id;
    }
}

// Only the passenger's tap in the page itself counts as one: a click that the page's script
// makes, or an address its script sets with no tap, is the page's own request.
TEST_F(HostWebViewTest, OnlyThePassengersTapInThePageCountsAsATap) {
    using Navigation = ui::WebEngineClient::Navigation;
    const std::string handBack = site_.url("/records").toStdString() + "#?money=50&gift=10";
    struct Case {
        const char* id;
        bool tapped;  // by the passenger, else clicked by the page's script
        std::string expected;
    };
    const Case cases[] = {
        {"topup", true, handBack},
        {"topup", false, handBack},
        {"pay", true, "payto://42"},
        {"pay", false, "payto://42"},
        {"payByScript", true, "payto://1001"},
        {"payByScript", false, "payto://1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.tapped ? " tapped" : " clicked by the script"));
        delegate_->checked.clear();
        delegate_->kinds.clear();
        if (c.tapped) {
            ASSERT_TRUE(hosttest::tapInPage(*web_, c.id));
        } else {
            clickLink(c.id);
        }
        ASSERT_TRUE(hosttest::waitFor([&] { return !delegate_->checked.empty(); }));
        ASSERT_TRUE(pageAnswered());
        ASSERT_EQ(delegate_->checked, std::vector<std::string>{c.expected});
        EXPECT_EQ(delegate_->kinds[0].first,
                  c.tapped ? Navigation::LinkClicked : Navigation::Other);
        EXPECT_EQ(delegate_->kinds[0].second, ui::WebEngineClient::Frame::Main);
    }
    // An address the page's script sets by itself, later.
    delegate_->checked.clear();
    delegate_->kinds.clear();
    web_->stringByEvaluatingJavaScript("setTimeout(function () { location.href = '#?money=8'; });");
    ASSERT_TRUE(hosttest::waitFor([&] { return !delegate_->checked.empty(); }));
    EXPECT_EQ(delegate_->kinds[0].first, Navigation::Other);
    // A tapped link to another page is the passenger's too.
    delegate_->checked.clear();
    delegate_->kinds.clear();
    ASSERT_TRUE(hosttest::tapInPage(*web_, "next"));
    ASSERT_TRUE(
        hosttest::waitFor([&] { return web_->pageTitle() == "next" && !web_->isLoading(); }));
    ASSERT_EQ(delegate_->checked, std::vector<std::string>{site_.url("/next").toStdString()});
    EXPECT_EQ(delegate_->kinds[0].first, Navigation::LinkClicked);
}

// A tap vouches only for the navigation it started: one that the page cancels, or keeps inside
// its document (the address changes, the document stays), vouches for nothing later. The same
// address set by the page's script afterwards, with no tap, is the page's own request.
TEST_F(HostWebViewTest, ATapWhoseNavigationThePageTakesOverCountsForNothingLater) {
    using Navigation = ui::WebEngineClient::Navigation;
    struct Case {
        const char* name;
        const char* takeOver;  // what the page's listener does with the tapped navigation
    };
    const Case cases[] = {
        {"cancelled", "event.preventDefault();"},
        // The engine's older name of intercept() takes a promise.
        {"kept inside the document",
         "if (event.intercept) event.intercept(); else event.transitionWhile(Promise.resolve());"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int finished = delegate_->finished;
        web_->loadRequest(site_.url("/records").toStdString());
        ASSERT_TRUE(hosttest::waitFor([&] {
            return delegate_->finished > finished && web_->pageTitle() == "行程记录" &&
                   !web_->isLoading();
        }));
        delegate_->checked.clear();
        delegate_->kinds.clear();
        web_->stringByEvaluatingJavaScript(
            "var a = document.createElement('a'); a.id = 'taken'; a.href = '/next';"
            " a.textContent = '拿走的链接'; a.style.display = 'block'; a.style.padding = '20px';"
            " document.body.appendChild(a); window.taken = false;"
            " navigation.addEventListener('navigate', function (event) {"
            "   if (!window.taken) { window.taken = true; " +
            std::string(c.takeOver) + " } }); ''");
        ASSERT_TRUE(hosttest::tapInPage(*web_, "taken"));
        ASSERT_TRUE(hosttest::waitFor(
            [&] { return web_->stringByEvaluatingJavaScript("'' + window.taken") == "true"; }));
        ASSERT_TRUE(pageAnswered());
        EXPECT_EQ(delegate_->checked, std::vector<std::string>{});
        web_->stringByEvaluatingJavaScript(
            "setTimeout(function () { location.href = '/next'; }); ''");
        ASSERT_TRUE(
            hosttest::waitFor([&] { return web_->pageTitle() == "next" && !web_->isLoading(); }));
        ASSERT_EQ(delegate_->checked, std::vector<std::string>{site_.url("/next").toStdString()});
        EXPECT_EQ(delegate_->kinds[0].first, Navigation::Other);
    }
}

// A page's own changes of its fragment and of its history happen at once, as in any browser;
// only the app's own hand-back ("#?...") is held and asked about. Back passes over the entries
// the page made by itself, and returns to the one the passenger tapped a link on.
TEST_F(HostWebViewTest, APagesFragmentAndHistoryChangesGoAheadAsInAnyBrowser) {
    EXPECT_EQ(web_->stringByEvaluatingJavaScript(
                  "(function () { var before = history.length; location.hash = '#/list';"
                  " var hash = location.hash; history.replaceState({tab: 2}, '', '#tab2');"
                  " var replaced = history.length - before; history.pushState({tab: 3}, '', "
                  "'#tab3'); return [hash, replaced, history.length - before, location.hash,"
                  " history.state.tab].join(); })()"),
              "#/list,1,2,#tab3,3");
    ASSERT_TRUE(pageAnswered());
    EXPECT_EQ(delegate_->checked, std::vector<std::string>{});
    EXPECT_FALSE(web_->canGoBack());
    // A page that keeps its tab in its address: one press of back leaves it, for the entry the
    // passenger tapped its link on.
    ASSERT_TRUE(hosttest::tapInPage(*web_, "next"));
    ASSERT_TRUE(
        hosttest::waitFor([&] { return web_->pageTitle() == "next" && !web_->isLoading(); }));
    web_->stringByEvaluatingJavaScript("history.replaceState({tab: 2}, '', '#tab2'); ''");
    ASSERT_TRUE(web_->canGoBack());
    web_->goBack();
    ASSERT_TRUE(
        hosttest::waitFor([&] { return web_->pageTitle() == "行程记录" && !web_->isLoading(); }));
    EXPECT_EQ(web_->stringByEvaluatingJavaScript("location.hash + ',' + history.state.tab"),
              "#tab3,3");
    EXPECT_FALSE(web_->canGoBack());
}

// The desktop's programs for the schemes a page may name (the app's own return schemes among
// them, as the installed desktop entry registers them): what reaches the desktop arrives here.
class DesktopPrograms : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kSchemes[] = {"tel", "taxi-evil", "hgvakc80604",
                                               "wxe97eb81c44e593ef"};
    DesktopPrograms() {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopPrograms() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(HostWebViewTest, ATappedLinkHandsNoAddressToTheDesktop) {
    site_.setPage("/page/frame",
                  "<!DOCTYPE html><html><body><a id=\"tel\" href=\"tel:119\" "
                  "style=\"display:block;height:40px\">119</a></body></html>");
    site_.setPage(
        "/page/links",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>links</title>"
        "<style>a{display:block;height:40px}</style></head><body>"
        "<a id=\"tel\" href=\"tel:110\">110</a>"
        "<a id=\"other\" href=\"taxi-evil://x/y\">x</a>"
        "<a id=\"alipay\" href=\"hgvakc80604://safepay/?resultStatus=9000\">alipay</a>"
        "<a id=\"wechat\" href=\"wxe97eb81c44e593ef://pay/?ret=0\">wechat</a>"
        "<a id=\"byScript\" href=\"#\" onclick=\"location.href='tel:120'; return false;\">120</a>"
        "<iframe id=\"frame\" src=\"/page/frame\" style=\"height:60px\"></iframe>"
        "</body></html>");
    DesktopPrograms desktop;
    auto refusals = std::make_shared<std::size_t>(0);
    base::Log::setSink([refusals](const std::string& line) {
        *refusals += line.find("web page: address refused") != std::string::npos;
    });
    const int finished = delegate_->finished;
    const std::string links = site_.url("/page/links").toStdString();
    web_->loadRequest(links);
    ASSERT_TRUE(hosttest::waitFor([&] {
        return delegate_->finished > finished && web_->pageTitle() == "links" &&
               engine().widget()->isVisible();
    }));
    struct Case {
        const char* id;
        const char* frame;
    };
    for (const Case& c : {Case{"tel", ""}, Case{"other", ""}, Case{"alipay", ""},
                          Case{"wechat", ""}, Case{"byScript", ""}, Case{"tel", "frame"}}) {
        SCOPED_TRACE(std::string(c.id) + " " + c.frame);
        const std::size_t before = *refusals;
        ASSERT_TRUE(hosttest::tapInPage(*web_, c.id, c.frame));
        // Refused, and the log says so; nothing reaches the desktop.
        ASSERT_TRUE(
            hosttest::waitFor([&] { return !desktop.opened.empty() || *refusals > before; }));
        ASSERT_TRUE(pageAnswered());
        EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
        desktop.opened.clear();
        EXPECT_EQ(web_->currentURL(), links);
    }
    base::Log::setSink(nullptr);
}

TEST_F(HostWebViewTest, HistoryTitleAndFailuresReachTheWebView) {
    EXPECT_EQ(web_->pageTitle(), "行程记录");
    EXPECT_FALSE(web_->canGoBack());
    ASSERT_TRUE(hosttest::tapInPage(*web_, "next"));
    ASSERT_TRUE(
        hosttest::waitFor([&] { return web_->pageTitle() == "next" && !web_->isLoading(); }));
    EXPECT_EQ(web_->currentURL(), site_.url("/next").toStdString());
    ASSERT_TRUE(web_->canGoBack());
    web_->goBack();
    ASSERT_TRUE(
        hosttest::waitFor([&] { return web_->pageTitle() == "行程记录" && !web_->isLoading(); }));
    EXPECT_EQ(web_->stringByEvaluatingJavaScript("document.getElementById('pay').textContent"),
              "去支付");

    // Nothing listens on port 9 of the loopback: the load fails with a message.
    web_->loadRequest("http://127.0.0.1:9/");
    ASSERT_TRUE(hosttest::waitFor([&] { return !delegate_->failures.empty(); }));
    EXPECT_FALSE(delegate_->failures[0].empty());
}

TEST_F(HostWebViewTest, ThePageSitsOverItsWebViewAndHidesUnderAnAlert) {
    ASSERT_TRUE(hosttest::waitFor([&] { return engine().widget()->isVisible(); }));
    EXPECT_EQ(engine().widget()->geometry(), QRect(0, 128, 750, 1206));
    // The page's first frame has come: its links' text shows (drawn by the view's own child).
    ASSERT_TRUE(hosttest::waitFor([&] {
        QWidget* surface = engine().widget()->focusProxy();
        return surface && inkOf(surface->grab().toImage()) > 50;
    }));
    auto alert = ui::AlertView::create("", "请稍候", {}, "确定");
    alert->show();
    ASSERT_TRUE(hosttest::waitFor([&] { return !engine().widget()->isVisible(); }));
    // Meanwhile the window paints the page's last picture in its place.
    const QImage& snapshot = engine().snapshot();
    ASSERT_EQ(snapshot.size(), QSize(750, 1206));
    EXPECT_GT(inkOf(snapshot), 50);
    host::Screenshot::save(host_->renderFrame(),
                           std::string(TAXI_PICTURES_DIR) + "/host/web-page-under-alert.png");
    alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_TRUE(hosttest::waitFor([&] { return engine().widget()->isVisible(); }));
    // A loading overlay inside the screen covers the page too; one beside it does not.
    auto beside = ui::View::create({0, 0, 375, 64});
    window_->addSubview(beside);
    ASSERT_TRUE(hosttest::runQueued());  // the window's refresh after the change
    EXPECT_TRUE(engine().widget()->isVisible());
    auto overlay = ui::View::create({100, 300, 175, 100});
    window_->addSubview(overlay);
    ASSERT_TRUE(hosttest::waitFor([&] { return !engine().widget()->isVisible(); }));
    overlay->setHidden(true);
    EXPECT_TRUE(hosttest::waitFor([&] { return engine().widget()->isVisible(); }));
}

TEST_F(HostWebViewTest, AlertAndConfirmBecomeTheAppsAlertsAndConfirmGivesTheTappedAnswer) {
    for (int index : {1, 0}) {
        alerts_.clear();
        confirms_.clear();
        // The user answers the confirmation when it shows, by clicking in the window.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (auto& alert : ui::AlertView::visibleAlerts())
                if (alert->message() == "确定取消订单吗？") {
                    answer.stop();
                    clickAlertButton(*alert, index);
                    return;
                }
        });
        answer.start(20);
        web_->stringByEvaluatingJavaScript("setTimeout(ask, 0); ''");
        const std::string expected = index == 1 ? "answer:yes" : "answer:no";
        ASSERT_TRUE(hosttest::waitFor([&] { return web_->pageTitle() == expected; }))
            << web_->pageTitle();
        EXPECT_EQ(alerts_, std::vector<std::string>{"支付成功"});
        EXPECT_EQ(confirms_, std::vector<std::string>{"确定取消订单吗？"});
        // The alert of alert() is still up, waiting for the user; the confirmation is gone.
        ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
        EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "支付成功");
        ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    }
}

}  // namespace

namespace {

// The app's own handling of a page's dialogs, on the real engine in the window. A confirmation
// waits in a loop of its own, inside the test's wait: the passenger's part runs on a timer.
class PageDialogsTest : public HostWebViewTest {
  protected:
    void SetUp() override {
        HostWebViewTest::SetUp();
        WebViewJavaScriptAlert::install();
    }
    void TearDown() override {
        passenger_.stop();
        HostWebViewTest::TearDown();
    }
    // From now on, every 20 ms, the passenger does `act` with each dialog on the screen.
    void meanwhile(std::function<void(ui::AlertView&)> act) {
        QObject::connect(&passenger_, &QTimer::timeout, [this, act] {
            for (auto& alert : ui::AlertView::visibleAlerts()) act(*alert);
        });
        passenger_.start(20);
    }
    // Whether the passenger looks at this dialog for the first time: a press that did not take
    // (the box still coming up) is made again at the next look, and the dialog counts once.
    bool firstLookAt(ui::AlertView& alert) {
        const std::weak_ptr<ui::View> self = alert.shared_from_this();
        for (const auto& seen : seen_)
            if (!seen.owner_before(self) && !self.owner_before(seen)) return false;
        seen_.push_back(self);
        return true;
    }
    // Runs `script` in the page once the page's own task can block on a dialog.
    void later(const std::string& script) {
        web_->stringByEvaluatingJavaScript("setTimeout(function () { " + script + " }); ''");
    }
    // Whether the view's whole frame lies inside the window.
    bool inWindow(const ui::View& view) const {
        const ui::Rect r = view.convertRect(view.bounds(), nullptr);
        const ui::Rect screen = window_->bounds();
        return r.x() >= screen.x() && r.y() >= screen.y() && r.maxX() <= screen.maxX() &&
               r.maxY() <= screen.maxY();
    }
    QTimer passenger_;
    std::vector<std::weak_ptr<ui::View>> seen_;  // the dialogs the passenger has looked at
};

TEST_F(PageDialogsTest, ALongMessageScrollsInABoxThatFitsTheWindowWithItsButtonsInView) {
    std::vector<std::string> faults;
    int answered = 0;
    meanwhile([&](ui::AlertView& alert) {
        alert.layoutIfNeeded();
        auto button = alert.buttonAtIndex(alert.numberOfButtons() - 1);
        if (!inWindow(*alert.box())) faults.push_back("the box reaches past the window");
        if (!alert.textArea() ||
            alert.textArea()->contentSize().height <= alert.textArea()->frame().height())
            faults.push_back("the text does not scroll");
        if (!inWindow(*button)) {
            faults.push_back("the button is out of reach");
            alert.dismissWithClickedButtonIndex(0, false);
            return;
        }
        if (firstLookAt(alert)) ++answered;
        clickAlertButton(alert, alert.numberOfButtons() - 1);
    });
    const std::string lines = "var s = ''; for (var i = 0; i < 600; i++) s += '第' + i + '行\\n';";
    // 600 lines, and one line of 60 KB (as a payment's long order id would be).
    for (const char* dialog :
         {"alert(s); document.title = 'closed';",
          "alert('预支付交易单 ' + 'w'.repeat(61440)); document.title = 'closed';",
          "document.title = confirm(s) ? 'yes' : 'no';"}) {
        SCOPED_TRACE(dialog);
        web_->stringByEvaluatingJavaScript("document.title = ''; ''");
        later(lines + dialog);
        ASSERT_TRUE(hosttest::waitFor(
            [&] { return web_->pageTitle() != "" && ui::AlertView::visibleAlerts().empty(); }));
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(web_->pageTitle(), "yes");
}

// An alert loop or a confirm() loop shows a few dialogs, then the page's dialogs are held back
// until it loads again (confirm() answers no), so the passenger is free to leave.
TEST_F(PageDialogsTest, ALoopOfDialogsEndsAfterAFew) {
    std::vector<std::string> logged;
    base::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    std::vector<std::string> answered;
    meanwhile([&](ui::AlertView& alert) {
        if (firstLookAt(alert)) answered.push_back(alert.message());
        clickAlertButton(alert, alert.numberOfButtons() - 1);
    });
    struct Case {
        const char* name;
        std::string script, title, first;
    };
    const Case cases[] = {
        {"alerts", "for (var i = 0; i < 50; i++) alert('第' + i + '次'); document.title = 'done';",
         "done", "第0次"},
        {"confirmations",
         "var n = 0; while (confirm('再问一次？') && n < 50) n++; document.title = 'asked:' + n;",
         "asked:4", "再问一次？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answered.clear();
        // Each case on a page loaded anew: what was held back shows again.
        const int finished = delegate_->finished;
        web_->reload();
        ASSERT_TRUE(hosttest::waitFor([&] { return delegate_->finished > finished; }));
        later(c.script);
        ASSERT_TRUE(hosttest::waitFor([&] {
            return web_->pageTitle() == c.title && ui::AlertView::visibleAlerts().empty();
        })) << web_->pageTitle();
        ASSERT_TRUE(hosttest::runQueued());
        EXPECT_EQ(answered.size(), std::size_t(WebViewJavaScriptAlert::kMaxInARow));
        if (!answered.empty()) {
            EXPECT_EQ(answered.front(), c.first);
        }
        // A change inside the page is no new load: its dialogs are still held back.
        later("location.hash = '#again'; document.title = confirm('又来？') ? 'shown' : 'held';");
        ASSERT_TRUE(hosttest::waitFor(
            [&] { return web_->pageTitle() == "held" || web_->pageTitle() == "shown"; }));
        EXPECT_EQ(web_->pageTitle(), "held");
    }
    base::Log::setSink(nullptr);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("held back until a page was asked for: 47") != std::string::npos;
    }));
}

TEST_F(PageDialogsTest, APagesDialogsCloseWhenItsScreenGoes) {
    // The page's alert and its confirmation are up: its screen goes. Dialogs still up long
    // after are a fault, closed here so the page's script can end.
    int ticksAfter = 0;
    bool stayed = false;
    meanwhile([&](ui::AlertView& alert) {
        if (web_->superview()) {
            if (ui::AlertView::visibleAlerts().size() == 2) web_->removeFromSuperview();
        } else if (++ticksAfter > 500) {
            stayed = true;
            alert.dismissWithClickedButtonIndex(0, false);
        }
    });
    later("alert('一'); document.title = confirm('走吗？') ? 'yes' : 'no';");
    ASSERT_TRUE(hosttest::waitFor([&] { return web_->pageTitle() == "no"; }));
    EXPECT_FALSE(stayed);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

}  // namespace

#include "HostWebViewTest.moc"
