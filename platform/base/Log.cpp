#include "platform/base/Log.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>
#include <set>
#include <vector>

namespace base {

namespace {

// Never destroyed: a background thread (a download that outlives its screen) may still log
// while the process exits.
std::mutex& logMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::mutex& writeMutex() {
    static auto* m = new std::mutex;
    return *m;
}
Log::Sink& sinkSlot() {
    static auto* sink = new Log::Sink;
    return *sink;
}
std::set<std::string>& secrets() {
    static auto* s = new std::set<std::string>;
    return *s;
}

constexpr std::string_view kSecretKeys[] = {"token", "valcode", "yanzheng"};
constexpr std::string_view kSuffixMarkers[] = {"/phone/", "/pwd/", "/ckstr/"};

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool equalsNoCase(std::string_view text, std::size_t at, std::string_view key) {
    if (at + key.size() > text.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != key[i]) return false;
    return true;
}

// Where the value after a key ends: a quoted string (also one escaped inside another JSON
// text) to its closing quote, anything else to the next separator.
std::size_t valueEnd(std::string_view text, std::size_t start) {
    if (start < text.size() && text[start] == '"') {
        std::size_t i = start + 1;
        while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        return std::min(i + 1, text.size());
    }
    if (start + 1 < text.size() && text[start] == '\\' && text[start + 1] == '"') {
        const auto close = text.find("\\\"", start + 2);
        return close == std::string_view::npos ? text.size() : close + 2;
    }
    std::size_t i = start;
    while (i < text.size() &&
           std::string_view("&,}] \t\r\n;\"\\").find(text[i]) == std::string_view::npos)
        ++i;
    return i;
}

// Blanks the value of every "key": value / key=value of the secret keys.
std::string redactKeys(std::string text) {
    for (auto key : kSecretKeys) {
        std::size_t from = 0;
        for (;;) {
            std::size_t at = std::string::npos;
            for (std::size_t i = from; i + key.size() <= text.size(); ++i)
                if (equalsNoCase(text, i, key)) {
                    at = i;
                    break;
                }
            if (at == std::string::npos) break;
            from = at + key.size();
            if (at > 0 && isWordChar(text[at - 1])) continue;
            std::size_t i = at + key.size();
            if (i < text.size() && text[i] == '\\') ++i;
            if (i < text.size() && text[i] == '"') ++i;
            while (i < text.size() && text[i] == ' ') ++i;
            if (i >= text.size() || (text[i] != ':' && text[i] != '=')) continue;
            ++i;
            while (i < text.size() && text[i] == ' ') ++i;
            const auto end = valueEnd(text, i);
            if (end == i) continue;
            text.replace(i, end - i, Log::kBlank);
            from = i + Log::kBlank.size();
        }
    }
    return text;
}

std::string redactSuffix(std::string text) {
    for (auto marker : kSuffixMarkers) {
        std::size_t from = 0;
        for (auto at = text.find(marker, from); at != std::string::npos;
             at = text.find(marker, from)) {
            const auto start = at + marker.size();
            auto end = start;
            while (end < text.size() &&
                   std::string_view("/?#&\" \t\r\n").find(text[end]) == std::string_view::npos)
                ++end;
            text.replace(start, end - start, Log::kBlank);
            from = start + Log::kBlank.size();
        }
    }
    return text;
}

}  // namespace

std::string Log::redact(std::string_view line) {
    std::string text(line);
    {
        std::lock_guard lock(logMutex());
        // Longest first, so a secret that contains another is blanked whole.
        std::vector<const std::string*> ordered;
        for (const auto& s : secrets()) ordered.push_back(&s);
        std::sort(ordered.begin(), ordered.end(),
                  [](auto* a, auto* b) { return a->size() > b->size(); });
        for (const auto* secret : ordered)
            for (auto at = text.find(*secret); at != std::string::npos;
                 at = text.find(*secret, at + kBlank.size()))
                text.replace(at, secret->size(), kBlank);
    }
    return redactSuffix(redactKeys(std::move(text)));
}

void Log::write(std::string_view line) {
    const auto text = redact(line);
    // One line at a time, to stderr or the sink, so a test's sink needs no lock of its own.
    std::lock_guard writing(writeMutex());
    Sink sink;
    {
        std::lock_guard lock(logMutex());
        sink = sinkSlot();
    }
    if (sink) {
        sink(text);
    } else {
        std::cerr << text << '\n';
    }
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
}

void Log::addSecret(std::string_view secret) {
    if (secret.size() < 4) return;
    std::lock_guard lock(logMutex());
    secrets().insert(std::string(secret));
}

void Log::clearSecrets() {
    std::lock_guard lock(logMutex());
    secrets().clear();
}

}  // namespace base
