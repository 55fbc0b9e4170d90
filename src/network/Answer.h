#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/base/Json.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/VIPCarJiJiaEntity.h"
#include "src/model/VehiclePositioNearEntity.h"
#include "src/model/ZRLoginEntity.h"

// What a success or failure block of HTTPRequestManager receives: one of
//   - nothing (the rating endpoint's success; a call-a-car failure whose answer was not JSON),
//   - a text (every failure: the text to show),
//   - a JSON answer (most successes; a call-a-car failure: the answer dictionary),
//   - a record (sign-in and user information: ZRLoginEntity; nearby cars:
//     VehiclePositioNearEntity; order state: DriverHasSingleEntity; running fare:
//     VIPCarJiJiaEntity).
// Each endpoint's header comment says which. Readers never fail: asking for another kind gives
// an empty text, a null JSON or a null record.
//
//   manager.userLoginWithParams(fields,
//       [](const Answer& a) { auto user = a.record<ZRLoginEntity>(); ... },
//       [](const Answer& a) { showHint(a.text()); });
class Answer {
  public:
    Answer() = default;
    static Answer text(std::string text) { return Answer(Value(std::move(text))); }
    static Answer json(base::Json json) { return Answer(Value(std::move(json))); }
    template <class Record>
    static Answer record(std::shared_ptr<Record> record) {
        return Answer(Value(std::move(record)));
    }

    bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isJson() const { return std::holds_alternative<base::Json>(value_); }

    // The text; empty when this is not a text.
    const std::string& text() const;
    // The JSON answer; null when this is not one.
    const base::Json& json() const;
    // The record of that class; null when this is not one.
    template <class Record>
    std::shared_ptr<Record> record() const {
        auto* held = std::get_if<std::shared_ptr<Record>>(&value_);
        return held ? *held : nullptr;
    }

  private:
    using Value =
        std::variant<std::monostate, std::string, base::Json, std::shared_ptr<ZRLoginEntity>,
                     std::shared_ptr<VehiclePositioNearEntity>,
                     std::shared_ptr<DriverHasSingleEntity>, std::shared_ptr<VIPCarJiJiaEntity>>;
    explicit Answer(Value value) : value_(std::move(value)) {}
    Value value_;
};
