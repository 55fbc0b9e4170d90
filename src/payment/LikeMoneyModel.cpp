/*
 * Reads vouchers from a server list and works out what each leaves to pay. Parsing keeps the raw
 * values; the face value is converted to fen at every request, so an unreadable one shows up there
 * and not while parsing.
 */
#include "src/payment/LikeMoneyModel.h"

#include <algorithm>

#include "src/common/SafeReaders.h"
#include "src/payment/MoneyText.h"

std::vector<std::shared_ptr<LikeMoneyModel>> LikeMoneyModel::parserLikeMoneyGroupWithObject(
    const base::Json& object) {
    std::vector<std::shared_ptr<LikeMoneyModel>> group;
    if (!object.is_array()) return group;
    for (const auto& element : object) {
        // Skipped elements leave no gap, so a model's index may differ from its place in the list.
        if (!element.is_object()) continue;
        auto model = std::make_shared<LikeMoneyModel>();
        model->lmName = safeNumber(element, "name", "");
        model->lmID = safeNumber(element, "id", 0);
        model->denomination = safeNumber(element, "denomination", 0);
        group.push_back(std::move(model));
    }
    return group;
}

std::optional<long long> LikeMoneyModel::faceValueFen() const {
    const auto fen = MoneyText::serverFen(&denomination, 0);
    if (!fen) return std::nullopt;
    return std::max(*fen, 0LL);  // a voucher below 0 is no discount
}

std::optional<long long> LikeMoneyModel::amountAfter(long long fen) const {
    const auto value = faceValueFen();
    if (!value) return std::nullopt;
    // With 2530 fen to pay, a 3000 fen voucher leaves 0, not -470.
    return std::max(fen - *value, 0LL);
}
