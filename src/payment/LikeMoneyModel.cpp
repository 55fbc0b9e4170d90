#include "src/payment/LikeMoneyModel.h"

#include "src/common/SafeReaders.h"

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
