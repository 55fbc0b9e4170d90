/*
 * Picks one of two shop pages by the screen's title and adds the sign-in suffix to either address.
 */
#include "src/account/IntegralMallViewController.h"

#include "src/model/UrlLoginSuffix.h"
#include "src/model/ZRLoginDefault.h"

std::string IntegralMallViewController::pageAddress() const {
    if (title() != kVoucherTitle)
        return urlStringWithLoginSuffix(apiPageAddress("Shop/Shop/shop_list"));
    const auto user = ZRLoginDefault::currentUser();
    // The same fallback as in checkString, so the id in the path is the one hashed into the check
    // string.
    const std::string uid = user && user->userId.hasValue() ? user->userId.text() : "(null)";
    return urlStringWithLoginSuffix(
        apiPageAddress("Shop/Shop/coupon/id/" + uid + "/ckStr/" + checkString("voucherCheckKey")));
}
