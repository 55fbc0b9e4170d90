// A server answer from its bytes to the records: the bounded decoder, the null-safe readers on
// every field, the response parser, the records built from it and the log's view of it. Nothing
// may throw or crash, and the log's copy keeps no secret field's value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "src/common/SafeReaders.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/model/NumberValue.h"
#include "src/network/HTTPResponseParser.h"

namespace {

// Every field through every reader, at every depth.
void readAll(const base::Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            safeString(value, it.key(), std::nullopt);
            safeNumber(value, it.key());
            safeArray(value, it.key());
            safeInteger(value, it.key(), 0);
            const NumberValue number(it.value());
            number.doubleValue();
            number.integerValue();
            number.text();
            readAll(it.value());
        }
    } else if (value.is_array()) {
        for (const auto& item : value) readAll(item);
    }
}

// No secret field keeps its value in the log's copy, however deep it stands.
void checkBlanked(const base::Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (base::Log::isSecretKey(it.key()) && it.value() != base::Log::kBlank) std::abort();
            checkBlanked(it.value());
        }
    } else if (value.is_array()) {
        for (const auto& item : value) checkBlanked(item);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::Log::setSink([](const std::string&) {});
    const auto answer =
        base::parseJsonFromOutside(std::string_view(reinterpret_cast<const char*>(data), size));
    if (answer.is_discarded()) return 0;
    readAll(answer);
    HTTPResponseParser::isResponedSuccessWithObject(answer);
    HTTPResponseParser::responedErrorWithObject(answer, base::Json{{"404", "x"}});
    HTTPResponseParser::parserUserLoginWithObject(answer);
    HTTPResponseParser::parserCarLocationWithObject(answer);
    HTTPResponseParser::parserUserMessageWithObject(answer);
    HTTPResponseParser::parserEverMoneyWithObject(answer);
    if (auto driver = HTTPResponseParser::parserDriverHasSingleWithObject(answer)) {
        const auto dictionary = driver->transfromToDictionary();
        DriverHasSingleEntity::transfromToEntityWithDictionary(dictionary);
    }
    DriverHasSingleEntity::transfromToEntityWithDictionary(answer);
    const auto blanked = base::Log::blankSecretFields(answer);
    checkBlanked(blanked);
    base::jsonText(blanked, 2);
    base::Log::clearSecrets();
    return 0;
}
