#include "src/model/OrderStateDefault.h"

#include "platform/base/UserDefaults.h"

namespace {
constexpr const char* kFlagKey = "isNotFinishOrder";
constexpr const char* kOrderKey = "jsonObject";
}  // namespace

bool OrderStateDefault::isFinishOrder() {
    return base::UserDefaults::standard().boolForKey(kFlagKey);
}

void OrderStateDefault::changeOrderState(bool notFinished) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kFlagKey, notFinished);
    defaults.synchronize();
}

void OrderStateDefault::saveUserOrder(const base::Json& order) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kOrderKey, order);
    defaults.synchronize();
}

base::Json OrderStateDefault::currentUserOrder() {
    return base::UserDefaults::standard().objectForKey(kOrderKey);
}

void OrderStateDefault::userLogoutAndRemoveOrder() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kFlagKey, false);
    defaults.removeObject(kOrderKey);
    defaults.synchronize();
}
