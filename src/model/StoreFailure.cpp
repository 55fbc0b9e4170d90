#include "src/model/StoreFailure.h"

#include <memory>

#include "platform/base/Log.h"
#include "src/common/Hint.h"

namespace StoreFailure {

void tell(const char* text) {
    base::log("store: ", text);
    // One action may fail on several writes: the first one's text stays alone on screen (the
    // window holds a toast until it is hidden).
    static std::weak_ptr<ui::ProgressHUD> shown;
    if (!shown.expired()) return;
    shown = Hint::showFailureOfAction(text);
}

}  // namespace StoreFailure
