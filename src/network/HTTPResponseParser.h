#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Json.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/model/VehiclePositioNearEntity.h"
#include "src/model/ZRLoginEntity.h"

// Judges a decoded server answer: the success test, the failure text, and one builder per
// endpoint that gives a record or the answer itself. Never fails: any shape of answer gives a
// record of defaults or a text.
class HTTPResponseParser {
  public:
    // A dictionary whose "flag" reads as the integer 1 (1, "1", 1.0).
    static bool isResponedSuccessWithObject(const base::Json& answer);
    // "未知错误" for an answer that is not a dictionary or without a default-text dictionary;
    // else its "error" text when not empty, else its "message" text (maybe empty).
    static std::string responedErrorWithObject(const base::Json& answer,
                                               const std::optional<base::Json>& errorDictionary);

    static std::shared_ptr<ZRLoginEntity> parserUserLoginWithObject(const base::Json& answer);
    static base::Json parserVerificationCodeWithObject(const base::Json& answer) { return answer; }
    static base::Json parsetAddOrEditNameWithObject(const base::Json& answer) { return answer; }
    static std::shared_ptr<VehiclePositioNearEntity> parserCarLocationWithObject(
        const base::Json& answer);
    static base::Json parserCommonLocationWithObject(const base::Json& answer) { return answer; }
    static std::shared_ptr<ZRLoginEntity> parserUserMessageWithObject(const base::Json& answer);
    static base::Json parsetReleaseATaxiWithObject(const base::Json& answer) { return answer; }
    static base::Json parserSetMoneyWithObject(const base::Json& answer) { return answer; }
    static base::Json parserCancelATaxiWithObject(const base::Json& answer) { return answer; }
    static base::Json parserBudgetWithObject(const base::Json& answer) { return answer; }
    static base::Json parserUpdatePsgStatusWithObject(const base::Json& answer) { return answer; }
    static base::Json parserPayCashWithObject(const base::Json& answer) { return answer; }
    static base::Json parserCoupousWithObject(const base::Json& answer) { return answer; }
    static base::Json parserConsumeWithObject(const base::Json& answer) { return answer; }
    static base::Json parserDriverPositionWithObject(const base::Json& answer) { return answer; }
    // A driver as the order answers, the call answer and the driver push carry it: "phone",
    // "name", "license_plate" as texts (empty when missing), "type", "haopin", "oc" as numbers
    // (0 when missing); the order status is left unset.
    static std::shared_ptr<DriverHasSingleEntity> parserDriverWithDictionary(
        const base::Json& driver);
    static std::shared_ptr<DriverHasSingleEntity> parserDriverHasSingleWithObject(
        const base::Json& answer);
    static std::shared_ptr<VIPCarJiJiaEntity> parserEverMoneyWithObject(const base::Json& answer);
    static base::Json parserFreeMoneyWithObject(const base::Json& answer) { return answer; }
    static base::Json parserLaunchImageWithObject(const base::Json& answer) { return answer; }
};
