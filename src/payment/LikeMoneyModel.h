#pragma once

#include <memory>
#include <vector>

#include "platform/base/Json.h"

// A voucher offered for an order, from the order's "likemoney" list. The three values are kept
// as the server sent them (texts or numbers) and read through their integer and float readings.
class LikeMoneyModel {
  public:
    base::Json lmName;
    base::Json lmID;
    base::Json denomination;  // face value, yuan

    // One model per dictionary of a list, in order; none when the value is not a list or holds
    // no dictionary.
    static std::vector<std::shared_ptr<LikeMoneyModel>> parserLikeMoneyGroupWithObject(
        const base::Json& object);
};
