#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "platform/base/Json.h"
#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"

// The member of a record that a field table names: a text, which may have no value, or a
// NumberValue.
template <class Record>
using FieldMember = std::variant<std::optional<std::string> Record::*, NumberValue Record::*>;

// A field table's row for a record known by one set of keys.
template <class Record>
struct RecordField {
    const char* key;
    FieldMember<Record> member;
};

// What a field whose key is missing or null gets when read.
enum class MissingKey {
    NoValue,  // no value at all, so it is not sent or stored either
    Empty,    // an empty text or the number 0
};

// The helpers below take a table of rows that each have a `member` and one or more key columns;
// `key` picks the column, and a row without a key in that column is skipped.

// Reads the fields from `dictionary` through the null-safe readers: a text field takes any
// value's text form, a number field the value unchanged (a number, or a text as it came).
template <class Record, class Row>
void readFields(Record& record, const base::Json& dictionary, std::span<const Row> rows,
                const char* Row::*key, MissingKey missing) {
    using Text = std::optional<std::string> Record::*;
    using Number = NumberValue Record::*;
    for (const auto& row : rows) {
        if (!(row.*key)) continue;
        const base::Json* value = jsonValue(dictionary, row.*key);
        const bool absent = !value || value->is_null();
        if (const auto* text = std::get_if<Text>(&row.member)) {
            if (absent && missing == MissingKey::NoValue) {
                record.** text = std::nullopt;
            } else {
                record.** text = safeString(value);
            }
        } else {
            const auto number = std::get<Number>(row.member);
            if (absent) {
                record.*number = missing == MissingKey::NoValue ? NumberValue() : NumberValue(0);
            } else {
                record.*number = NumberValue(*value);
            }
        }
    }
}

// Writes the fields that have a value into `out`.
template <class Record, class Row>
void writeFields(const Record& record, base::Json& out, std::span<const Row> rows,
                 const char* Row::*key) {
    using Text = std::optional<std::string> Record::*;
    using Number = NumberValue Record::*;
    for (const auto& row : rows) {
        if (!(row.*key)) continue;
        if (const auto* text = std::get_if<Text>(&row.member)) {
            if (const auto& value = record.**text) out[row.*key] = *value;
        } else if (const auto& value = record.*std::get<Number>(row.member); value.hasValue()) {
            out[row.*key] = value.json();
        }
    }
}

// Copies the fields that have a key in the column from `from` into `to`.
template <class Record, class Row>
void copyFields(Record& to, const Record& from, std::span<const Row> rows, const char* Row::*key) {
    for (const auto& row : rows) {
        if (!(row.*key)) continue;
        std::visit([&](auto member) { to.*member = from.*member; }, row.member);
    }
}
