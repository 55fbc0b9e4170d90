#include "src/common/WebViewJavaScriptAlert.h"

#include <cstddef>
#include <map>
#include <memory>

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"

namespace {
bool answer = false;

// A page's alert on the screen, and how many of the page's alerts came while it was.
struct ShownAlert {
    std::weak_ptr<ui::AlertView> alert;
    std::size_t dropped = 0;
};

// By page; a page that went away is never taken for a new one.
std::map<std::weak_ptr<ui::View>, ShownAlert, std::owner_less<>>& shownAlerts() {
    static std::map<std::weak_ptr<ui::View>, ShownAlert, std::owner_less<>> shown;
    return shown;
}
}  // namespace

void WebViewJavaScriptAlert::install() {
    ui::WebView::setScriptDialogs({runAlert, runConfirm});
}

bool WebViewJavaScriptAlert::lastAnswer() {
    return answer;
}

void WebViewJavaScriptAlert::runAlert(ui::WebView& webView, const std::string& message) {
    // alert() does not wait for the passenger, so a page that alerts in a loop would pile up
    // alerts without end: a page has one on the screen at a time, and the rest are dropped.
    auto& shown = shownAlerts();
    std::erase_if(shown, [](const auto& entry) { return entry.first.expired(); });
    ShownAlert& page = shown[webView.weak_from_this()];
    if (auto alert = page.alert.lock(); alert && alert->isVisible()) {
        if (page.dropped++ == 0) base::log("web page alert dropped, one is shown: ", message);
        return;
    }
    if (page.dropped > 0) base::log("web page alerts dropped while one was shown: ", page.dropped);
    page.dropped = 0;
    auto alert = ui::AlertView::create("提示", message, {}, "确定");
    alert->show();
    page.alert = alert;
}

bool WebViewJavaScriptAlert::runConfirm(ui::WebView&, const std::string& message) {
    answer = false;
    auto alert = ui::AlertView::create("提示", message, {}, "取消", {"确定"});
    alert->setClickHandler([](ui::AlertView&, int index) { answer = index == 1; });
    alert->show();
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
    return answer;
}
