/*
 * Gives the shared web page screen the notice page's address with the sign-in suffix added.
 */
#include "src/account/NotificationCenterViewController.h"

#include "src/model/UrlLoginSuffix.h"

std::string NotificationCenterViewController::pageAddress() const {
    return urlStringWithLoginSuffix(apiPageAddress("Shop/notice/notice"));
}
