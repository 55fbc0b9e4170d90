#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Json.h"

// Null-safe readers of decoded JSON: the only way answer values are read. Each reads one
// value, given as a pointer (null: the key was absent) or as a dictionary and a key (a value
// that is not a dictionary has no keys), and gives a value of the kind the caller expects.
//
//   safeString(answer, "error")            -> "" when missing or null, "3" for the number 3
//   safeString(data, "money", "0.00")      -> "0.00" when missing or null
//   safeInteger(answer, "flag", 0)         -> 1 for 1, "1", 1.0; 0 when missing
//   safeArray(answer, "data")              -> [] when missing, null or not a list
//   safeNumber(answer, "uid")              -> the number, or a text unchanged; 0 when missing

// The value under `key`, or null when `object` is not a dictionary or has no such key.
const base::Json* jsonValue(const base::Json& object, std::string_view key);

// Missing or null: the fallback (an empty text when none). A text: itself. A number: its
// decimal text (3 gives "3", 2.5 gives "2.5"). Anything else: its JSON text.
std::string safeString(const base::Json* value,
                       const std::optional<std::string>& fallback = std::nullopt);
std::string safeString(const base::Json& object, std::string_view key,
                       const std::optional<std::string>& fallback = std::nullopt);

// Missing or null: the fallback (the number 0 when none). A number: itself. Anything else:
// the value unchanged (a text stays a text).
base::Json safeNumber(const base::Json* value, const base::Json& fallback = nullptr);
base::Json safeNumber(const base::Json& object, std::string_view key,
                      const base::Json& fallback = nullptr);

// Missing or null: the fallback (an empty list when none). A list: itself. Anything else: a
// new empty list.
base::Json safeArray(const base::Json* value, const base::Json& fallback = nullptr);
base::Json safeArray(const base::Json& object, std::string_view key,
                     const base::Json& fallback = nullptr);

// Missing or null: the fallback. A number: its integer part. A text: its leading decimal
// integer, 0 when it has none. A list or a dictionary: the fallback.
long long safeInteger(const base::Json* value, long long fallback);
long long safeInteger(const base::Json& object, std::string_view key, long long fallback);

// The number a text starts with ("15元" gives 15): leading white space, an optional sign, then
// digits up to the first other character; 0 when there are none, clamped to the range.
long long leadingInteger(const std::string& text);
