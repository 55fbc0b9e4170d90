// The log's redaction. The input is split at its first NUL byte: before it, secrets to register
// (one a line); after it, a line to log. No registered secret may survive in what is written,
// nor may the value of a secret field of a JSON answer, once the answer goes the way answers
// go to the log (secret fields blanked, top-level secrets registered, then redacted).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace {

std::vector<std::string> written;

bool survives(const std::vector<std::string>& secrets) {
    for (const auto& line : written)
        for (const auto& secret : secrets)
            if (line.find(secret) != std::string::npos) return true;
    return false;
}

// The registered values the log promises to blank: 4 bytes or more. A secret made of the blank's
// own character could be put together from blanks, so the fuzzer leaves those out.
bool blankable(std::string_view secret) {
    return secret.size() >= 4 && secret.find('*') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    base::Log::setSink([](const std::string& line) { written.push_back(line); });
    written.clear();
    base::Log::clearSecrets();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const auto head = input.substr(0, split == std::string_view::npos ? 0 : split);
    const auto line = split == std::string_view::npos ? input : input.substr(split + 1);

    std::vector<std::string> secrets;
    for (std::size_t start = 0; start < head.size();) {
        auto end = head.find('\n', start);
        if (end == std::string_view::npos) end = head.size();
        const auto secret = head.substr(start, end - start);
        if (blankable(secret)) {
            secrets.emplace_back(secret);
            base::Log::addSecret(secret);
        }
        start = end + 1;
    }
    base::log(line);
    if (survives(secrets)) std::abort();

    // The same bytes as an answer, logged as the transport logs answers.
    const auto answer = base::parseJsonFromOutside(line);
    if (answer.is_object()) {
        written.clear();  // the lines above were written before the answer was known
        base::Log::addSecretFields(answer);
        base::Log::write(base::jsonText(base::Log::blankSecretFields(answer)));
        for (auto it = answer.begin(); it != answer.end(); ++it)
            if (base::Log::isSecretKey(it.key()) && it->is_string() &&
                blankable(it->get_ref<const std::string&>()))
                secrets.push_back(it->get_ref<const std::string&>());
        if (survives(secrets)) std::abort();
    }
    return 0;
}
