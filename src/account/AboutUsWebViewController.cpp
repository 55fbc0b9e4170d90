#include "src/account/AboutUsWebViewController.h"

void AboutUsWebViewController::webViewDidFinishLoad(ui::WebView& view) {
    setTitle(view.stringByEvaluatingJavaScript("document.title"));
}
