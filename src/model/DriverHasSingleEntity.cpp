/*
 * Converts a driver to and from a JSON dictionary by walking one table of keys and members, so
 * both directions use the same keys. The order's status has no row and is read separately.
 */
#include "src/model/DriverHasSingleEntity.h"

#include "platform/base/Log.h"
#include "src/common/SafeReaders.h"

namespace {

using E = DriverHasSingleEntity;
// A row added here is both read and written. avatarURLString has none, so neither conversion
// touches it.
const RecordField<E> kFields[] = {
    {"phone", &E::driverPhone}, {"name", &E::driverName},     {"license_plate", &E::driverCar},
    {"type", &E::driveriType},  {"haopin", &E::driverHaoPin}, {"oc", &E::driverOrderCount},
};

}  // namespace

std::span<const RecordField<DriverHasSingleEntity>> DriverHasSingleEntity::fields() {
    return kFields;
}

base::Json DriverHasSingleEntity::transfromToDictionary() const {
    base::Json out = base::Json::object();
    writeFields(*this, out, fields(), &RecordField<E>::key);
    base::log("dic:", base::jsonText(out));
    return out;
}

std::shared_ptr<DriverHasSingleEntity> DriverHasSingleEntity::transfromToEntityWithDictionary(
    const base::Json& dictionary) {
    auto driver = std::make_shared<DriverHasSingleEntity>();
    const auto* status = jsonValue(dictionary, "status");
    // A null status also ends up without a value.
    driver->status = status ? NumberValue(*status) : NumberValue();
    readFields(*driver, dictionary, fields(), &RecordField<E>::key, MissingKey::NoValue);
    return driver;
}
