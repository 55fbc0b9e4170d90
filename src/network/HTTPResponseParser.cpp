/*
 * Turns a decoded JSON answer into a success verdict, a failure text or a newly allocated record.
 * The builders either read each key with a default of its own or let readFields walk the record's
 * field table; where the fields sit in a nested dictionary, dictionaryAt steps into it first. No
 * builder looks at the success flag, so that test is a separate call for the caller to make. The
 * one lasting effect is in the log, which learns the sign-in secrets.
 */
#include "src/network/HTTPResponseParser.h"

#include "platform/base/Log.h"
#include "src/common/SafeReaders.h"

namespace {
// The dictionary under `key`; an empty one when missing or not a dictionary, so that every
// field read from it takes its default.
const base::Json& dictionaryAt(const base::Json& answer, const char* key) {
    // Static because the function returns a reference, which has to outlive the call. Otherwise
    // the result points into `answer` and is valid only as long as that is.
    static const base::Json empty = base::Json::object();
    const auto* value = jsonValue(answer, key);
    return value && value->is_object() ? *value : empty;
}
}  // namespace

bool HTTPResponseParser::isResponedSuccessWithObject(const base::Json& answer) {
    return answer.is_object() && safeInteger(answer, "flag", 0) == 1;
}

std::string HTTPResponseParser::responedErrorWithObject(
    const base::Json& answer, const std::optional<base::Json>& errorDictionary) {
    // Only the presence of `errorDictionary` counts; its content is not read.
    if (!answer.is_object() || !errorDictionary) return "未知错误";
    auto error = safeString(answer, "error", "");
    if (!error.empty()) return error;
    return safeString(answer, "message", "");
}

std::shared_ptr<ZRLoginEntity> HTTPResponseParser::parserUserLoginWithObject(
    const base::Json& answer) {
    auto user = std::make_shared<ZRLoginEntity>();
    // One field table serves two endpoints: the member pointer picks the key a field is read from,
    // signIn here and info in parserUserMessageWithObject.
    readFields(*user, answer, ZRLoginEntity::fields(), &ZRLoginEntity::Field::signIn,
               MissingKey::Empty);
    // From here on these two never reach the log, whatever line they turn up in.
    base::Log::addSecret(*user->token);
    base::Log::addSecret(*user->yanZheng);
    return user;
}

std::shared_ptr<VehiclePositioNearEntity> HTTPResponseParser::parserCarLocationWithObject(
    const base::Json& answer) {
    auto cars = std::make_shared<VehiclePositioNearEntity>();
    cars->taxiArray = safeArray(answer, "taxi");
    cars->zhuanArray = safeArray(answer, "zhuan");
    cars->daijiaArray = safeArray(answer, "daijia");
    return cars;
}

std::shared_ptr<ZRLoginEntity> HTTPResponseParser::parserUserMessageWithObject(
    const base::Json& answer) {
    const auto& info = dictionaryAt(answer, "info");
    auto user = std::make_shared<ZRLoginEntity>();
    readFields(*user, info, ZRLoginEntity::fields(), &ZRLoginEntity::Field::info,
               MissingKey::Empty);
    return user;
}

std::shared_ptr<DriverHasSingleEntity> HTTPResponseParser::parserDriverHasSingleWithObject(
    const base::Json& answer) {
    // The status stands beside the driver, not inside it, so it is added from the outer answer:
    // {"status": 3, "driver": {...}} gives a driver record with status 3.
    auto entity = parserDriverWithDictionary(dictionaryAt(answer, "driver"));
    entity->status = NumberValue(safeNumber(answer, "status", 0));
    return entity;
}

std::shared_ptr<DriverHasSingleEntity> HTTPResponseParser::parserDriverWithDictionary(
    const base::Json& driver) {
    auto entity = std::make_shared<DriverHasSingleEntity>();
    readFields(*entity, driver, DriverHasSingleEntity::fields(),
               &RecordField<DriverHasSingleEntity>::key, MissingKey::Empty);
    return entity;
}

std::shared_ptr<VIPCarJiJiaEntity> HTTPResponseParser::parserEverMoneyWithObject(
    const base::Json& answer) {
    const auto& data = dictionaryAt(answer, "data");
    auto fare = std::make_shared<VIPCarJiJiaEntity>();
    // Amounts stay texts, so they keep the server's decimals. Two keys differ from the record's
    // names: `time` comes from "otime" and `dictance` from "length".
    fare->money = safeString(data, "money", "0.00");
    fare->nmoney = safeString(data, "nmoney", "0.00");
    fare->tmoney = safeString(data, "tmoney", "0.00");
    fare->time = safeString(data, "otime", "0");
    fare->dictance = safeString(data, "length", "0.00");
    fare->et = NumberValue(safeNumber(data, "et", 0));
    return fare;
}
