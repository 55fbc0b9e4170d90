// The number readers on any text: a number field given as text ("uid": "25"), read by its value,
// its integer and its text form, as the readers and the records read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/Format.h"
#include "platform/base/Json.h"
#include "src/common/SafeReaders.h"
#include "src/model/NumberValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json field = {{"n", text}};
    safeInteger(field, "n", 0);
    safeNumber(field, "n");
    safeString(field, "n", std::nullopt);
    const NumberValue number{base::Json(text)};
    const double value = number.doubleValue();
    number.integerValue();
    number.text();
    base::Format::number(value);
    base::Format::fixed(value, 2);
    // The same bytes as a number of the wire, when they are one.
    const auto parsed = base::parseJsonFromOutside(text);
    if (parsed.is_number()) {
        const base::Json wire = {{"n", parsed}};
        safeInteger(wire, "n", 0);
        safeString(wire, "n", std::nullopt);
        const NumberValue fromWire(parsed);
        fromWire.doubleValue();
        fromWire.integerValue();
        fromWire.text();
    }
    return 0;
}
