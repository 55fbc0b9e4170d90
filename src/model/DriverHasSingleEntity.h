#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/base/Json.h"
#include "src/model/NumberValue.h"
#include "src/model/RecordFields.h"

// The driver who accepted an order, from the order-state answer.
class DriverHasSingleEntity {
  public:
    NumberValue status;  // the order's state; 3 or more once a driver accepted
    std::optional<std::string> avatarURLString;
    std::optional<std::string> driverPhone;
    std::optional<std::string> driverName;
    std::optional<std::string> driverCar;  // licence plate
    NumberValue driveriType;
    NumberValue driverHaoPin;  // good rating, shown as 0 to 5 stars
    NumberValue driverOrderCount;

    // {"phone", "name", "license_plate", "type", "haopin", "oc"}; a field without a value is
    // left out, and "status" is never included.
    base::Json transfromToDictionary() const;
    // Takes "status", "phone", "name", "license_plate", "type", "haopin", "oc" unchanged; a
    // missing key leaves its field without a value.
    static std::shared_ptr<DriverHasSingleEntity> transfromToEntityWithDictionary(
        const base::Json& dictionary);

    // The driver's fields and their keys, in the dictionary and in the order-state answer's
    // "driver" (the order's "status" stands beside it, so it is not one of them).
    static std::span<const RecordField<DriverHasSingleEntity>> fields();
};
