#pragma once

// The server's answer when the passenger has signed in on another device. It comes in two
// spellings: the passenger refresh and the trip's endpoints write 帐, the address and top-up
// endpoints 账. Each screen raises the re-sign-in alert only for the spelling its endpoints send;
// the other one is shown as a plain hint.
namespace reSignIn {
inline constexpr const char* kSignedInElsewhere = "该帐号已在其他设备登录，请重新登录";
inline constexpr const char* kAccountSignedInElsewhere = "该账号已在其他设备登录，请重新登录";
inline constexpr const char* kButtonTitle = "重新登录";
}  // namespace reSignIn
