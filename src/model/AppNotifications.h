#pragma once

// Names of the notifications the application delegate posts, with itself as the object, for
// the screens that wait on an order or a payment.
inline constexpr const char* kCarHaveOrderNotification = "CarHaveOrder";
inline constexpr const char* kVIPCarDidUpdatedNotification = "VIPCarDidUpdated";
inline constexpr const char* kWeixinPaySuccessedNotification = "WeixinPaySuccessed";
inline constexpr const char* kWeixinPayFailedNotification = "WeixinPayFailed";
