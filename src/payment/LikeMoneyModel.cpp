#include "src/payment/LikeMoneyModel.h"

#include <algorithm>

#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"
#include "src/payment/MoneyText.h"

std::vector<std::shared_ptr<LikeMoneyModel>> LikeMoneyModel::parserLikeMoneyGroupWithObject(
    const base::Json& object) {
    std::vector<std::shared_ptr<LikeMoneyModel>> group;
    if (!object.is_array()) return group;
    for (const auto& element : object) {
        if (!element.is_object()) continue;
        auto model = std::make_shared<LikeMoneyModel>();
        model->lmName = safeNumber(element, "name", "");
        model->lmID = safeNumber(element, "id", 0);
        model->denomination = safeNumber(element, "denomination", 0);
        group.push_back(std::move(model));
    }
    return group;
}

long long LikeMoneyModel::faceValueFen() const {
    return MoneyText::fen(&denomination).value_or(0);
}

long long LikeMoneyModel::amountAfter(long long fen) const {
    // A face value below 0 is no discount; one that covers the amount leaves nothing, however
    // large (in whole yuan times 100 it could pass the largest integer).
    const long long value = NumberValue(denomination).integerValue();
    if (value <= 0) return fen;
    if (fen <= 0 || value >= (fen + 99) / 100) return 0;
    return fen - value * 100;
}
