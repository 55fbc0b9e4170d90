#pragma once

#include <string>

#include "platform/base/Json.h"

// A number field of a record. The server sometimes sends a number as text ("uid": "25"), and
// the readers pass such a value through unchanged, so the field keeps exactly what it was
// given (a number, a text, or nothing) and is read by its numeric value or its text form.
// Kept as the JSON value itself so that storing it and turning it back into a dictionary
// give the server's value unchanged.
class NumberValue {
  public:
    NumberValue() = default;  // no value
    NumberValue(double value) : value_(value) {}
    NumberValue(int value) : value_(value) {}
    NumberValue(long long value) : value_(value) {}
    explicit NumberValue(base::Json value) : value_(std::move(value)) {}

    bool hasValue() const { return !value_.is_null(); }
    bool isText() const { return value_.is_string(); }

    // The numeric reading: a number as it is; a text by its leading decimal number (0 when it
    // has none); anything else 0.
    double doubleValue() const;
    // The integer reading: a number's integer part; a text's leading decimal integer.
    long long integerValue() const;
    // The text form: a text as it is, a number as its plain decimal text (3, 2.5); empty when
    // there is no value.
    std::string text() const;

    // The value as given; null when there is none.
    const base::Json& json() const { return value_; }

    bool operator==(const NumberValue& other) const { return value_ == other.value_; }

  private:
    base::Json value_;
};
