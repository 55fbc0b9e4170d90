#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Json.h"

// A voucher offered for an order, from the order's "likemoney" list. The three values are kept
// as the server sent them (texts or numbers); the id is read as an integer, the face value as
// money to the fen.
class LikeMoneyModel {
  public:
    base::Json lmName;
    base::Json lmID;
    base::Json denomination;  // face value, yuan

    // The face value in fen, read as money: 0 when missing or below 0; none when it is no amount.
    std::optional<long long> faceValueFen() const;
    // What is left to pay of `fen` with this voucher, never below 0; none when its face value is
    // no amount.
    std::optional<long long> amountAfter(long long fen) const;

    // One model per dictionary of a list, in order; none when the value is not a list or holds
    // no dictionary.
    static std::vector<std::shared_ptr<LikeMoneyModel>> parserLikeMoneyGroupWithObject(
        const base::Json& object);
};
