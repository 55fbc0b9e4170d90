#include "src/common/WebViewJavaScriptAlert.h"

#include <cstddef>
#include <deque>
#include <limits>
#include <map>
#include <memory>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

namespace {
bool answer = false;

// What a page's dialogs are doing now. The delegate of each of them, which hears when one
// closes.
struct PageDialogs : ui::AlertViewDelegate, std::enable_shared_from_this<PageDialogs> {
    std::deque<std::string> waiting;
    std::size_t dropped = 0;  // alerts dropped while too many waited
    std::size_t unshown = 0;  // dialogs dropped while the page was not in the window
    int inARow = 0;
    double lastClosed = -std::numeric_limits<double>::infinity();
    // Held back until the app or the passenger asks for a page: since which request, and how many
    // were. The page's own loads do not count, or a page that reloads itself would get a new run.
    bool holding = false;
    unsigned heldSince = 0;
    std::size_t held = 0;

    std::vector<std::shared_ptr<ui::AlertView>> shown() const {
        std::vector<std::shared_ptr<ui::AlertView>> mine;
        for (const auto& alert : ui::AlertView::visibleAlerts())
            if (alert->delegate().lock().get() == this) mine.push_back(alert);
        return mine;
    }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int) override {
        lastClosed = base::RunLoop::main().now();
        if (waiting.empty() || !shown().empty()) return;
        const std::string message = std::move(waiting.front());
        waiting.pop_front();
        show(ui::AlertView::create("提示", message, {}, "确定"));
    }
    void show(const std::shared_ptr<ui::AlertView>& alert) {
        alert->setDelegate(weak_from_this());
        alert->show();
    }
};

// By page; a page that went away is never taken for a new one. An entry keeps its record, the
// delegate of the page's dialogs, while the page lives.
std::map<std::weak_ptr<ui::View>, std::shared_ptr<PageDialogs>, std::owner_less<>>& pages() {
    static std::map<std::weak_ptr<ui::View>, std::shared_ptr<PageDialogs>, std::owner_less<>> map;
    return map;
}

PageDialogs& dialogsOf(ui::WebView& webView) {
    auto& map = pages();
    std::erase_if(map, [](const auto& entry) { return entry.first.expired(); });
    auto& entry = map[webView.weak_from_this()];
    if (!entry) entry = std::make_shared<PageDialogs>();
    return *entry;
}

// Whether the page may show a dialog now, counting it as one in a row: not when its view is not
// in the window, nor when it has had too many in a row since the app or the passenger last asked
// for a page. The log says why.
bool mayShow(ui::WebView& webView, PageDialogs& dialogs, const std::string& message) {
    if (!webView.window()) {
        if (dialogs.unshown++ == 0)
            base::log("web page dialog dropped, its page is not shown: ", message);
        return false;
    }
    if (dialogs.unshown > 0)
        base::log("web page dialogs dropped while the page was not shown: ", dialogs.unshown);
    dialogs.unshown = 0;
    if (dialogs.holding && dialogs.heldSince != webView.pagesAsked()) {
        base::log("web page dialogs held back until a page was asked for: ", dialogs.held);
        dialogs.holding = false;
        dialogs.held = 0;
        dialogs.inARow = 0;
    }
    if (dialogs.holding) {
        ++dialogs.held;
        return false;
    }
    const double now = base::RunLoop::main().now();
    const bool inARow = !dialogs.shown().empty() || !dialogs.waiting.empty() ||
                        now - dialogs.lastClosed < WebViewJavaScriptAlert::kInARowSeconds;
    dialogs.inARow = inARow ? dialogs.inARow + 1 : 1;
    if (dialogs.inARow <= WebViewJavaScriptAlert::kMaxInARow) return true;
    // Enough: the passenger gets the page back, and its back button.
    dialogs.holding = true;
    dialogs.heldSince = webView.pagesAsked();
    dialogs.held = 1;
    base::log("web page dialogs held back until a page is asked for: ", message);
    return false;
}
}  // namespace

void WebViewJavaScriptAlert::install() {
    ui::WebView::setScriptDialogs({runAlert, runConfirm, pageGone});
}

bool WebViewJavaScriptAlert::lastAnswer() {
    return answer;
}

void WebViewJavaScriptAlert::runAlert(ui::WebView& webView, const std::string& message) {
    PageDialogs& dialogs = dialogsOf(webView);
    if (!mayShow(webView, dialogs, message)) return;
    // alert() does not wait for the passenger: the page's next alerts wait for the one shown.
    if (!dialogs.shown().empty() || !dialogs.waiting.empty()) {
        if (dialogs.waiting.size() < kMaxWaiting) {
            dialogs.waiting.push_back(message);
        } else if (dialogs.dropped++ == 0) {
            base::log("web page alert dropped, too many wait: ", message);
        }
        return;
    }
    if (dialogs.dropped > 0)
        base::log("web page alerts dropped while too many waited: ", dialogs.dropped);
    dialogs.dropped = 0;
    dialogs.show(ui::AlertView::create("提示", message, {}, "确定"));
}

bool WebViewJavaScriptAlert::runConfirm(ui::WebView& webView, const std::string& message) {
    answer = false;
    auto dialogs = dialogsOf(webView).shared_from_this();
    if (!mayShow(webView, *dialogs, message)) return false;
    // Its own answer: another confirmation answered while this one waits (another page's, on
    // top of it) is not this one's, and this one closed in code never hears a click.
    const auto yes = std::make_shared<bool>(false);
    auto alert = ui::AlertView::create("提示", message, {}, "取消", {"确定"});
    alert->setClickHandler([yes](ui::AlertView&, int index) {
        *yes = index == 1;
        answer = *yes;
    });
    dialogs->show(alert);
    // The page's script waits here while the rest of the app runs. With a virtual clock (tests)
    // the wait ends after its real-time limit and the page gets "no"; so it does when the
    // program quits meanwhile.
    auto& loop = base::RunLoop::main();
    while (alert->isVisible()) {
        if (!loop.runUntil([&] { return !alert->isVisible(); }, 10.0) &&
            (loop.clock().isVirtual() || loop.isQuitting())) {
            alert->dismissWithClickedButtonIndex(0, false);
            break;
        }
    }
    return *yes;
}

void WebViewJavaScriptAlert::pageGone(ui::WebView& webView) {
    const auto it = pages().find(webView.weak_from_this());
    if (it == pages().end()) return;
    const auto dialogs = it->second;
    const auto shown = dialogs->shown();
    if (shown.empty() && dialogs->waiting.empty()) return;
    base::log("web page dialogs closed, their page is not shown: ",
              shown.size() + dialogs->waiting.size());
    dialogs->waiting.clear();
    // A confirmation closes too: its page gets "no".
    for (const auto& alert : shown) alert->dismissWithClickedButtonIndex(0, false);
}
