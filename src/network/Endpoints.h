/*
 * Holds the path half of each request address as compile-time constants.
 * HTTPRequestManager::urlForPath puts the server base and a fixed prefix in front, so code that
 * compares a full address must pass the constant through that function first.
 */
#pragma once

// The back-end's endpoint paths, named once: the request facade sends to them and a screen that
// tells its answers apart by address compares with them (HTTPRequestManager::urlForPath).
// Versions and letter case are the server's own.
struct Endpoints {
    // No leading slash here or below, because the prefix added by urlForPath already ends with
    // one.
    static constexpr const char* kLogin = "passenger_v_1_2/user/login";
    static constexpr const char* kSendCaptcha = "passenger_v_1_2/user/sendCaptcha";
    static constexpr const char* kAddNickname = "passenger_v_1_2/user/addNickname";
    static constexpr const char* kNearbyCars = "passenger_v_1_2/index/getdrivers";
    static constexpr const char* kCommonAddress = "passenger_v_1_2/user/address";
    static constexpr const char* kUserInfo = "passenger_v_1_2/user/getUserInfo";
    static constexpr const char* kCallCar = "passenger_v_1_3/order/callCar";
    // Tip and call-a-car are under 1_3 while cancelling, also an order path, is under 1_2, so the
    // version cannot be factored out into one shared prefix.
    static constexpr const char* kTip = "passenger_v_1_3/order/tip";
    static constexpr const char* kCancelCar = "passenger_v_1_2/order/cancelCar";
    static constexpr const char* kBudget = "passenger_v_1_2/order/budget";
    static constexpr const char* kUpdatePassengerStatus =
        "passenger_v_1_3/order/updatePsgStatus_v3";
    static constexpr const char* kPayCash = "passenger_v_1_2/order/payCash_v3";
    static constexpr const char* kConfirmCoupons = "passenger_v_1_2/order/comfirmCoupons_v3";
    static constexpr const char* kUnionPayConsume = "passenger_v_1_3/upacp/appConsume_v3";
    static constexpr const char* kDriverPosition = "passenger_v_1_2/order/getDriverPosition";
    static constexpr const char* kOrderState = "passenger_v_1_3/order/listerorder";
    static constexpr const char* kEverMoney = "passenger_v_1_3/order/evermoney";
    static constexpr const char* kBalancePay = "passenger_v_1_3/Balance/balancepay_v3";
    static constexpr const char* kAdvertising = "passenger_v_1_2/index/advertising";
    // Begins with a capital P, unlike the other paths; an exact comparison depends on it.
    static constexpr const char* kEvaluate = "Passenger_v_1_3/order/evaluate";
    static constexpr const char* kOrderPayInfo = "passenger_v_1_3/order/orderpayinit";
};
