#pragma once

#include "platform/base/Json.h"

// The unfinished-order flag ("isNotFinishOrder") and the current order object ("jsonObject")
// in the user defaults. The order object: {"orderId": text, "driver": the driver dictionary,
// "info": the server's order answer as UTF-8 JSON bytes (a JSON binary value)}. A change the
// disk refuses is told to the passenger (StoreFailure). Main thread.
class OrderStateDefault {
  public:
    // True while an order waits to be paid.
    static bool isFinishOrder();
    static void changeOrderState(bool notFinished);
    // False, with the passenger told and the stored order kept, for an order the store refuses
    // (one it could not read back).
    static bool saveUserOrder(const base::Json& order);
    // The stored order object; null when there is none.
    static base::Json currentUserOrder();
    // Lowers the flag and removes the order object.
    static void userLogoutAndRemoveOrder();
};
