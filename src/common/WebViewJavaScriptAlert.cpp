#include "src/common/WebViewJavaScriptAlert.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"

namespace {
bool answer = false;
}  // namespace

void WebViewJavaScriptAlert::install() {
    ui::WebView::setScriptDialogs({runAlert, runConfirm});
}

bool WebViewJavaScriptAlert::lastAnswer() {
    return answer;
}

void WebViewJavaScriptAlert::runAlert(ui::WebView&, const std::string& message) {
    ui::AlertView::create("提示", message, {}, "确定")->show();
}

bool WebViewJavaScriptAlert::runConfirm(ui::WebView&, const std::string& message) {
    answer = false;
    auto alert = ui::AlertView::create("提示", message, {}, "取消", {"确定"});
    alert->setClickHandler([](ui::AlertView&, int index) { answer = index == 1; });
    alert->show();
    // The page's script waits here while the rest of the app runs. With a virtual clock (tests)
    // the wait ends after its real-time limit and the page gets "no".
    auto& loop = base::RunLoop::main();
    while (alert->isVisible()) {
        if (!loop.runUntil([&] { return !alert->isVisible(); }, 10.0) && loop.clock().isVirtual()) {
            alert->dismissWithClickedButtonIndex(0, false);
            break;
        }
    }
    return answer;
}
