#pragma once

#include <string>

namespace base {

// The number-to-text forms the app's texts rely on.
class Format {
  public:
    // The plain form of a number: an integral value as its digits ("3", "-12"), any other as
    // the shortest decimal that reads back the same (2.5 gives "2.5", 0.1 gives "0.1").
    static std::string number(double value);
    // Fixed decimals, as printf's "%.Nf" ("%.2f" of 2.5 gives "2.50").
    static std::string fixed(double value, int decimals);
    // A single-precision value as a number object describes it: up to seven significant
    // digits, no trailing zeros (30.5f gives "30.5", 114.2978f gives "114.2978").
    static std::string singlePrecision(float value);
    // printf's "%f": six decimals.
    static std::string printfF(double value) { return fixed(value, 6); }
    // printf's own formatting, as in the "C" locale whatever the process's locale is: a decimal
    // point and no grouping, so "%.2f" of 2.5 is "2.50" under a decimal-comma locale too.
    static std::string printf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace base
