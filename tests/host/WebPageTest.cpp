/*
 * Drives a web page in a Qt view against an HTTP server on loopback and checks what the page's
 * client is told: the URLs put to it before a load, and the script alerts, confirms and titles
 * that reach it. Setup loads /records, waits for the first finished load and empties the list of
 * checked URLs. A test then clicks a link or runs a script inside the page and waits for the
 * recording client to change, because the effects arrive later, while the event loop runs.
 */
#include "host/WebPage.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QWebEngineView>
#include <memory>
#include <thread>

#include "host/WebEngine.h"
#include "tests/host/HostTestSupport.h"

namespace {

// A page like the server's: the app's payment and phone links, the top-up hand-back and
// script dialogs.
const char* const kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>行程记录</title></head><body>
<a id="pay" href="payto://42">去支付</a>
<a id="phone" href="phoneto://13800138000">联系司机</a>
<a id="topup" href="#?money=50&gift=10">充值</a>
<a id="next" href="/next">下一页</a>
<a id="own" href="payto://7" onclick="document.title='own'; return false;">页面自己处理</a>
<script>
function ask() {
  alert("支付成功");
  document.title = confirm("确定取消订单吗？") ? "answer:yes" : "answer:no";
}
</script>
</body></html>)HTML";

// Listens on its own thread, which leaves the test's thread free to run Qt's event loop while a
// page loads.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/records", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPage, "text/html; charset=utf-8");
        });
        server_.Get("/next", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>next</title></head><body>next</body></html>",
                            "text/html");
        });
        // Binding comes before the thread starts, so port_ is already set when the constructor
        // returns and url() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        // Makes listen_after_bind return; without it the join below would never end.
        server_.stop();
        thread_.join();
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct RecordingClient : host::WebPageClient {
    std::vector<std::string> checked;
    std::vector<std::string> alerts;
    std::vector<std::string> confirms;
    bool confirmAnswer = false;
    bool allowAppLinks = false;
    int finished = 0;
    std::string title;

    bool shouldStartLoad(const std::string& url, Navigation) override {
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
        engine_ = std::make_unique<host::WebEngine>();
        view_ = std::make_unique<QWebEngineView>();
        page_ = engine_->createPage();
        // The client is set before the load starts, or the finish that setup waits for could go
        // unrecorded.
        page_->setClient(&client_);
        view_->setPage(page_);
        view_->resize(375, 667);
        view_->show();
        page_->load(QUrl(server_.url("/records")));
        ASSERT_TRUE(hosttest::waitFor([&] { return client_.finished > 0; }));
        client_.checked.clear();
    }
    void TearDown() override {
        // The client is detached first so that nothing is reported to it during teardown. page_ is
        // only borrowed: engine_ owns the page, and the pointer must not be used after the engine
        // is reset.
        page_->setClient(nullptr);
        view_.reset();
        engine_.reset();  // deletes the page before the profile
    }
    // Returns before the click has taken effect, so callers have to wait for its result.
    void click(const char* id) {
        page_->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    }

    LoopbackServer server_;
    RecordingClient client_;
    std::unique_ptr<host::WebEngine> engine_;
    std::unique_ptr<QWebEngineView> view_;
    host::WebPage* page_ = nullptr;
};

TEST_F(WebPageTest, AppLinksReachTheCheckAsWritten) {
    struct Case {
        const char* id;
        std::string expected;
    };
    const Case cases[] = {{"pay", "payto://42"}, {"phone", "phoneto://13800138000"}};
    for (const auto& c : cases) {
        client_.checked.clear();
        click(c.id);
        ASSERT_TRUE(hosttest::waitFor([&] { return !client_.checked.empty(); })) << c.id;
        // A second check for the same click would arrive a little later; without this pause the
        // count of 1 could pass too early.
        hosttest::settle();
        ASSERT_EQ(client_.checked.size(), 1u) << c.id;
        EXPECT_EQ(client_.checked[0], c.expected);
    }
    // Refused links leave the page where it was.
    EXPECT_EQ(page_->url(), QUrl(server_.url("/records")));
}

TEST_F(WebPageTest, SameDocumentHandBackReachesTheCheck) {
    click("topup");
    ASSERT_TRUE(hosttest::waitFor([&] { return !client_.checked.empty(); }));
    // The href starts with "#", so its query-like text is a fragment: the page stays the same and
    // the whole text is appended to the URL of /records.
    EXPECT_EQ(client_.checked.back(), server_.url("/records").toStdString() + "#?money=50&gift=10");
}

TEST_F(WebPageTest, OrdinaryLinkIsCheckedOnceAndLoads) {
    const int before = client_.finished;
    click("next");
    // The finish and the title come as separate callbacks, so the wait needs both.
    ASSERT_TRUE(
        hosttest::waitFor([&] { return client_.finished > before && client_.title == "next"; }));
    ASSERT_EQ(client_.checked.size(), 1u);
    EXPECT_EQ(client_.checked[0], server_.url("/next").toStdString());
}

TEST_F(WebPageTest, PageThatHandlesItsOwnLinkKeepsIt) {
    click("own");
    ASSERT_TRUE(hosttest::waitFor([&] { return client_.title == "own"; }));
    // The title is set inside the click handler, before a check of the link could arrive; the
    // pause gives a wrong one time to show up.
    hosttest::settle();
    EXPECT_TRUE(client_.checked.empty());
}

TEST_F(WebPageTest, AlertAndConfirmReachTheClientAndConfirmGivesTheAnswer) {
    // The two rounds expect different titles, so "answer:yes" left by the first cannot end the
    // wait of the second.
    for (bool answer : {true, false}) {
        client_.alerts.clear();
        client_.confirms.clear();
        client_.confirmAnswer = answer;
        page_->runJavaScript(QStringLiteral("ask();"));
        const std::string expected = answer ? "answer:yes" : "answer:no";
        // ask() sets the title only after both dialogs have returned, so once it matches, the
        // alert and the confirm have been recorded.
        ASSERT_TRUE(hosttest::waitFor([&] { return client_.title == expected; })) << client_.title;
        EXPECT_EQ(client_.alerts, std::vector<std::string>{"支付成功"});
        EXPECT_EQ(client_.confirms, std::vector<std::string>{"确定取消订单吗？"});
    }
}

}  // namespace
