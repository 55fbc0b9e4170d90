#include "src/model/NumberValue.h"

#include <cstdlib>

#include "src/network/SafeReaders.h"

double NumberValue::doubleValue() const {
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_string())
        return std::strtod(value_.get_ref<const std::string&>().c_str(), nullptr);
    return 0;
}

long long NumberValue::integerValue() const {
    return safeInteger(&value_, 0);
}

std::string NumberValue::text() const {
    if (!hasValue()) return {};
    return safeString(&value_);
}
