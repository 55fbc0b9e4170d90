#include "src/app/AppDelegate.h"

#include "platform/base/SharedInstance.h"
#include "src/model/ZRLoginEntity.h"

namespace {
base::SharedInstance<AppDelegate>& slot() {
    static base::SharedInstance<AppDelegate> instance;
    return instance;
}
}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return slot().get([] { return std::make_shared<AppDelegate>(); });
}

void AppDelegate::setShared(std::shared_ptr<AppDelegate> delegate) {
    slot().set(std::move(delegate));
}
