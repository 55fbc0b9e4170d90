#pragma once

namespace fake {

// The server's web pages as the app opens them (installWebPageRoutes in DefaultRoutes.h). The
// paths the app builds carry the passenger's id, token or sign-in suffix after these.
inline constexpr const char* kNoticePage = "Shop/notice/notice";
inline constexpr const char* kTripListPage = "Shop/trip/triplists";
inline constexpr const char* kTripDetailPage = "Shop/trip/detail";
inline constexpr const char* kTripFramePage = "/xxx/web/trip-frame.html";
inline constexpr const char* kCouponPage = "Shop/Shop/coupon";
inline constexpr const char* kShopListPage = "Shop/Shop/shop_list";
inline constexpr const char* kShopItemPage = "Shop/Shop/item";
inline constexpr const char* kChargePage = "Shop/Shop/charge";
inline constexpr const char* kHelpPage = "/xxx/about/about_help.html";
inline constexpr const char* kContactPage = "/xxx/about/about_contact.html";
inline constexpr const char* kFeedbackPage = "/xxx/aindex.php/passenger_v_1_2/index/feedback";

// The travel records' unpaid trip and the driver's telephone number on them. The trip is older
// than the orders called on this back-end, which are numbered from 1001 on.
inline constexpr const char* kUnpaidOrderId = "1000";
inline constexpr const char* kDriverPhone = "13800138000";

}  // namespace fake
