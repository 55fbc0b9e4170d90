#pragma once

// What the passenger is told when the sign-in or the order could not be kept on the phone: the
// disk refused the write (full or read-only), or the value was one the store cannot read back.
// The app goes on with it in memory; what was stored before stays. Main thread.
namespace StoreFailure {

inline constexpr const char* kSignInNotStored =
    "无法写入手机存储（空间已满或只读），登录信息未能保存";
inline constexpr const char* kOrderNotStored =
    "无法写入手机存储（空间已满或只读），订单信息未能保存";
inline constexpr const char* kOrderRefused = "订单数据有误，未能保存到手机";

// Shows the text as a toast over the window.
void tell(const char* text);

}  // namespace StoreFailure
