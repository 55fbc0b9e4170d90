#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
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

// ASCII only, whatever the process's locale: the keys and markers are ASCII, and a byte of a
// longer UTF-8 character is neither a letter nor a digit.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool isWordChar(char c) {
    return (c >= '0' && c <= '9') || (asciiLower(c) >= 'a' && asciiLower(c) <= 'z');
}

// Whether a secret key or a sign-in suffix's marker may start with this byte.
constexpr bool mayStartKeyOrMarker(int byte) {
    switch (asciiLower(static_cast<char>(byte))) {
        case 't':
        case 'v':
        case 'y':
        case '/':
            return true;
        default:
            return false;
    }
}

// The registered secrets as a line's redaction reads them: the longest first (so one that
// contains another goes whole), and which bytes start one, so that most places of a line are
// passed over at a glance. Made again whenever a secret is added; a line takes the one current
// when it starts.
struct SecretList {
    std::vector<std::string> longestFirst;
    std::array<bool, 256> starts{};
    std::array<bool, 256> startsSecretKeyOrMarker{};  // `starts`, or a secret key or a marker
};
// Under logMutex().
std::shared_ptr<const SecretList> makeSecretList() {
    auto list = std::make_shared<SecretList>();
    list->longestFirst.assign(secrets().begin(), secrets().end());
    std::stable_sort(list->longestFirst.begin(), list->longestFirst.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const auto& secret : list->longestFirst)
        list->starts[static_cast<unsigned char>(secret.front())] = true;
    for (int c = 0; c < 256; ++c)
        list->startsSecretKeyOrMarker[c] = list->starts[c] || mayStartKeyOrMarker(c);
    return list;
}
std::shared_ptr<const SecretList>& secretList() {
    static auto* list = new std::shared_ptr<const SecretList>(makeSecretList());
    return *list;
}
// Under logMutex().
void remakeSecretList() {
    secretList() = makeSecretList();
}

bool equalsNoCase(std::string_view text, std::size_t at, std::string_view key) {
    if (at + key.size() > text.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (asciiLower(text[at + i]) != key[i]) return false;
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

// Where the value after a secret key at `at` starts ("token": / token= / \"token\":), or npos
// when no value follows the key there.
std::size_t secretValueStart(std::string_view text, std::size_t at) {
    if (at > 0 && isWordChar(text[at - 1])) return std::string_view::npos;
    for (auto key : kSecretKeys) {
        if (!equalsNoCase(text, at, key)) continue;
        std::size_t i = at + key.size();
        if (i < text.size() && text[i] == '\\') ++i;
        if (i < text.size() && text[i] == '"') ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || (text[i] != ':' && text[i] != '=')) continue;
        ++i;
        while (i < text.size() && text[i] == ' ') ++i;
        return i;
    }
    return std::string_view::npos;
}

// The end of a sign-in suffix's part that starts at `start`.
std::size_t suffixPartEnd(std::string_view text, std::size_t start) {
    auto end = start;
    while (end < text.size() &&
           std::string_view("/?#&\" \t\r\n").find(text[end]) == std::string_view::npos)
        ++end;
    return end;
}

// Cuts `text` to at most `maxBytes`, never inside a UTF-8 sequence.
std::string bounded(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const auto total = text.size();
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "… (" + std::to_string(total) + " bytes in all)";
    return text;
}

}  // namespace

// One pass over the line. At each place a registered secret (the longest first, so one that
// contains another goes whole) is blanked; a secret key or a sign-in suffix's marker marks the
// value after it to be blanked when the pass gets there, so that the key's own text is still
// searched for secrets. The work grows with the line's length, whatever it holds.
std::string Log::redact(std::string_view text) {
    std::shared_ptr<const SecretList> list;
    {
        std::lock_guard lock(logMutex());
        list = secretList();
    }
    const auto& ordered = list->longestFirst;
    constexpr auto npos = std::string_view::npos;
    std::size_t blankFrom = npos, blankTo = npos;  // a value ahead to blank
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (i == blankFrom) {
            out += kBlank;
            i = blankTo;
            blankFrom = npos;
            continue;
        }
        // Most bytes start nothing: copied a run at a time, up to the value ahead.
        const auto& startsSomething =
            blankFrom == npos ? list->startsSecretKeyOrMarker : list->starts;
        const std::size_t runEnd = blankFrom == npos ? text.size() : blankFrom;
        std::size_t next = i;
        while (next < runEnd && !startsSomething[static_cast<unsigned char>(text[next])]) ++next;
        if (next > i) {
            out.append(text.substr(i, next - i));
            i = next;
            continue;
        }
        const auto rest = text.substr(i);
        const auto secret = std::find_if(ordered.begin(), ordered.end(),
                                         [&](const auto& s) { return rest.starts_with(s); });
        if (secret != ordered.end()) {
            out += kBlank;
            i += secret->size();
            // A secret that runs into the value ahead takes the value with it.
            if (blankFrom != npos && i > blankFrom) {
                i = std::max(i, blankTo);
                blankFrom = npos;
            }
            continue;
        }
        if (blankFrom == npos) {
            if (const auto start = secretValueStart(text, i); start != npos) {
                const auto end = valueEnd(text, start);
                if (end > start) blankFrom = start, blankTo = end;
            } else if (const auto marker =
                           std::find_if(std::begin(kSuffixMarkers), std::end(kSuffixMarkers),
                                        [&](auto m) { return rest.starts_with(m); });
                       marker != std::end(kSuffixMarkers)) {
                blankFrom = i + marker->size();
                blankTo = suffixPartEnd(text, blankFrom);
            }
        }
        out.push_back(text[i++]);
    }
    if (blankFrom != npos) out += kBlank;  // a suffix marker at the very end
    return out;
}

void Log::write(std::string_view line) {
    writeRedacted(redact(line));
}

void Log::writeRedacted(const std::string& text) {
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

// A cut of a redacted line holds no secret the whole did not: it is not redacted again.
void Log::writeBounded(std::string_view line) {
    writeRedacted(bounded(redact(line), kMaxBoundedBytes));
}

bool Log::isSecretKey(std::string_view key) {
    return std::any_of(std::begin(kSecretKeys), std::end(kSecretKeys), [&](auto secret) {
        return key.size() == secret.size() && equalsNoCase(key, 0, secret);
    });
}

Json Log::blankSecretFields(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = isSecretKey(it.key()) ? Json(kBlank) : blankSecretFields(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(blankSecretFields(item));
        return out;
    }
    return value;
}

namespace {
// Whether a secret field anywhere in `value` holds a dictionary or a list: a line's redaction
// would blank only its start.
bool holdsSecretContainer(const Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if ((it->is_structured() && Log::isSecretKey(it.key())) || holdsSecretContainer(*it))
                return true;
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (holdsSecretContainer(item)) return true;
    }
    return false;
}
}  // namespace

std::string Log::answerText(const Json& answer) {
    if (holdsSecretContainer(answer)) return jsonText(blankSecretFields(answer));
    return jsonText(answer);
}

void Log::addSecretFields(const Json& answer) {
    if (!answer.is_object()) return;
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (!isSecretKey(it.key())) continue;
        if (it->is_string()) addSecret(it->get_ref<const std::string&>());
        if (it->is_number()) addSecret(jsonText(*it));
    }
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
}

void Log::addSecret(std::string_view secret) {
    if (secret.size() < 4) return;
    std::lock_guard lock(logMutex());
    if (secrets().insert(std::string(secret)).second) remakeSecretList();
}

void Log::clearSecrets() {
    std::lock_guard lock(logMutex());
    secrets().clear();
    remakeSecretList();
}

}  // namespace base
