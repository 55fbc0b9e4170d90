#include "src/model/DriverHasSingleEntity.h"

#include "platform/base/Log.h"
#include "src/network/SafeReaders.h"

namespace {
void putText(base::Json& out, const char* key, const std::optional<std::string>& value) {
    if (value) out[key] = *value;
}
void putNumber(base::Json& out, const char* key, const NumberValue& value) {
    if (value.hasValue()) out[key] = value.json();
}
std::optional<std::string> textAt(const base::Json& dictionary, const char* key) {
    const auto* value = jsonValue(dictionary, key);
    if (!value || value->is_null()) return std::nullopt;
    return safeString(value);
}
NumberValue numberAt(const base::Json& dictionary, const char* key) {
    const auto* value = jsonValue(dictionary, key);
    return value ? NumberValue(*value) : NumberValue();
}
}  // namespace

base::Json DriverHasSingleEntity::transfromToDictionary() const {
    base::Json out = base::Json::object();
    putText(out, "phone", driverPhone);
    putText(out, "name", driverName);
    putText(out, "license_plate", driverCar);
    putNumber(out, "type", driveriType);
    putNumber(out, "haopin", driverHaoPin);
    putNumber(out, "oc", driverOrderCount);
    base::log("dic:", base::jsonText(out));
    return out;
}

std::shared_ptr<DriverHasSingleEntity> DriverHasSingleEntity::transfromToEntityWithDictionary(
    const base::Json& dictionary) {
    auto driver = std::make_shared<DriverHasSingleEntity>();
    driver->status = numberAt(dictionary, "status");
    driver->driverPhone = textAt(dictionary, "phone");
    driver->driverName = textAt(dictionary, "name");
    driver->driverCar = textAt(dictionary, "license_plate");
    driver->driveriType = numberAt(dictionary, "type");
    driver->driverHaoPin = numberAt(dictionary, "haopin");
    driver->driverOrderCount = numberAt(dictionary, "oc");
    return driver;
}
