#include "src/account/AboutUsWebViewController.h"

void AboutUsWebViewController::webViewDidFinishLoad(ui::WebView& view) {
    // The page's document.title, as the engine has it at the finish: a script run from inside the
    // engine's own report of the finish could come back empty.
    setTitle(view.pageTitle());
}
