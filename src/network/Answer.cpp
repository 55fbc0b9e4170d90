/*
 * Hands out the held text or JSON by reference, or a function-local static empty one otherwise.
 */
#include "src/network/Answer.h"

const std::string& Answer::text() const {
    static const std::string empty;
    auto* held = std::get_if<std::string>(&value_);
    return held ? *held : empty;
}

const base::Json& Answer::json() const {
    static const base::Json null;
    auto* held = std::get_if<base::Json>(&value_);
    return held ? *held : null;
}
