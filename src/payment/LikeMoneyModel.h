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

    // The face value in fen, as the voucher's row shows it; 0 when it is no amount.
    long long faceValueFen() const;
    // What is left to pay of `fen` with this voucher: the integer reading of its face value
    // comes off in whole yuan, and nothing is left when it covers the amount. A face value below
    // 0 takes nothing off.
    long long amountAfter(long long fen) const;

    // One model per dictionary of a list, in order; none when the value is not a list or holds
    // no dictionary.
    static std::vector<std::shared_ptr<LikeMoneyModel>> parserLikeMoneyGroupWithObject(
        const base::Json& object);
};
