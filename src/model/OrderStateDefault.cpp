/*
 * Keeps the flag and the order under two separate keys of the user defaults. Each change is made
 * there first and then written out by synchronize, whose failure is told to the passenger. Saving
 * an order does not raise the flag; that takes a separate changeOrderState call.
 */
#include "src/model/OrderStateDefault.h"

#include "platform/base/UserDefaults.h"
#include "src/model/StoreFailure.h"

namespace {
constexpr const char* kFlagKey = "isNotFinishOrder";
constexpr const char* kOrderKey = "jsonObject";
}  // namespace

bool OrderStateDefault::isFinishOrder() {
    // True means not finished: this is the value changeOrderState stored, not its opposite.
    return base::UserDefaults::standard().boolForKey(kFlagKey);
}

void OrderStateDefault::changeOrderState(bool notFinished) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kFlagKey, notFinished);
    if (!defaults.synchronize()) StoreFailure::tell(StoreFailure::kOrderNotStored);
}

bool OrderStateDefault::saveUserOrder(const base::Json& order) {
    auto& defaults = base::UserDefaults::standard();
    if (!defaults.setObject(kOrderKey, order)) {
        StoreFailure::tell(StoreFailure::kOrderRefused);
        return false;
    }
    // A failed write still returns true; false is only for an order that setObject refused.
    if (!defaults.synchronize()) StoreFailure::tell(StoreFailure::kOrderNotStored);
    return true;
}

base::Json OrderStateDefault::currentUserOrder() {
    return base::UserDefaults::standard().objectForKey(kOrderKey);
}

void OrderStateDefault::userLogoutAndRemoveOrder() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(kFlagKey, false);
    defaults.removeObject(kOrderKey);
    if (!defaults.synchronize()) StoreFailure::tell(StoreFailure::kOrderNotStored);
}
