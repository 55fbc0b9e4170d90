#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/base/Utf8.h"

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
        const auto secret = list->starts[static_cast<unsigned char>(text[i])]
                                ? std::find_if(ordered.begin(), ordered.end(),
                                               [&](const auto& s) { return rest.starts_with(s); })
                                : ordered.end();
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
        if (blankFrom == npos && text[i] == '/') {
            if (const auto marker =
                    std::find_if(std::begin(kSuffixMarkers), std::end(kSuffixMarkers),
                                 [&](auto m) { return rest.starts_with(m); });
                marker != std::end(kSuffixMarkers)) {
                blankFrom = i + marker->size();
                blankTo = suffixPartEnd(text, blankFrom);
            }
        } else if (blankFrom == npos && mayStartKeyOrMarker(static_cast<unsigned char>(text[i]))) {
            if (const auto start = secretValueStart(text, i); start != npos) {
                const auto end = valueEnd(text, start);
                if (end > start) blankFrom = start, blankTo = end;
            }
        }
        out.push_back(text[i++]);
    }
    if (blankFrom != npos) out += kBlank;  // a suffix marker at the very end
    return out;
}

namespace {

unsigned byteAt(std::string_view text, std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0x100;
}

// One character of a line (or one byte that is none): how many bytes it spans, and whether it
// may stand in a line as it is. Control characters (C0, DEL, C1), the line and paragraph
// separators and bytes of no valid character may not: a viewer would start a line there or
// show something else than what came.
struct Character {
    std::size_t length;
    bool shown;
};
Character characterAt(std::string_view text, std::size_t at) {
    const auto c = byteAt(text, at);
    if (c < 0x80) return {1, c >= 0x20 && c != 0x7F};
    const auto length = utf8SequenceLength(text.data() + at, text.data() + text.size());
    if (length == 0) return {1, false};
    const auto second = byteAt(text, at + 1), third = byteAt(text, at + 2);
    const bool control = c == 0xC2 && second < 0xA0;
    const bool separator = c == 0xE2 && second == 0x80 && (third == 0xA8 || third == 0xA9);
    return {length, !control && !separator};
}

bool needsEscapes(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Printable ASCII, most of every line, at a glance.
        if (const auto c = static_cast<unsigned char>(text[i]); c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        const auto character = characterAt(text, i);
        if (!character.shown) return true;
        i += character.length;
    }
    return false;
}

void appendEscape(std::string& out, std::string_view character) {
    constexpr char kHex[] = "0123456789abcdef";
    const auto c = static_cast<unsigned char>(character[0]);
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (character.size() == 1) {  // a byte: a control character or a byte of no character
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        return;
    }
    // A control character or a separator of two or three bytes, by its code point.
    unsigned code = c & (character.size() == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < character.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

// `text` with every character that may not stand in a line escaped, up to `maxBytes` (never half
// a character or half an escape); `whole` tells whether all of it fit.
std::string escaped(std::string_view text, std::size_t maxBytes, bool& whole) {
    std::string out;
    out.reserve(std::min(text.size() + 16, maxBytes));
    for (std::size_t i = 0; i < text.size();) {
        const auto character = characterAt(text, i);
        const auto before = out.size();
        if (character.shown) {
            out.append(text.substr(i, character.length));
        } else {
            appendEscape(out, text.substr(i, character.length));
        }
        if (out.size() > maxBytes) {
            out.resize(before);
            whole = false;
            return out;
        }
        i += character.length;
    }
    whole = true;
    return out;
}

// The first bytes of valid UTF-8 `text`, at most `maxBytes`, never inside a character.
std::string_view headOf(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

// What a line becomes: redacted whole, escaped, then cut with its full size noted.
std::string lineFor(std::string_view line) {
    auto text = Log::redact(line);
    const auto size = text.size();
    bool whole = size <= Log::kMaxLineBytes;
    if (needsEscapes(text)) {
        text = escaped(text, Log::kMaxLineBytes, whole);
        // An escape spells out in plain text what the bytes were, which may spell a secret.
        text = Log::redact(text);
    } else if (!whole) {
        text.resize(headOf(text, Log::kMaxLineBytes).size());
    }
    if (!whole) text += "… (" + std::to_string(size) + " bytes in all)";
    return text;
}

// A long line already written whole, known by its hash and size.
struct Repeat {
    std::size_t hash = 0;
    std::size_t size = 0;
    std::string start;  // the first bytes of the line as it was written
    long times = 1;
};
constexpr std::size_t kRememberedRepeats = 32;
constexpr std::size_t kRepeatStartBytes = 64;

// Lines and bytes that may be written now, filled again as time goes by up to a burst's worth.
// Every member has a value before `lines` and `bytes` read theirs, also when an array of them is
// made before each is set.
struct Allowance {
    double maxLines = 0;
    double maxBytes = 0;
    double linesPerSecond = 0;
    double bytesPerSecond = 0;
    double lines = maxLines;
    double bytes = maxBytes;

    void fill(double seconds) {
        lines = std::min(maxLines, lines + seconds * linesPerSecond);
        bytes = std::min(maxBytes, bytes + seconds * bytesPerSecond);
    }
    void refill() {
        lines = maxLines;
        bytes = maxBytes;
    }
    // A line is never cut for the budget: the last line may take more bytes than are left, and
    // the next waits until that is filled again.
    bool holdsALine() const { return lines >= 1 && bytes > 0; }
    void take(std::size_t size) {
        lines -= 1;
        bytes -= static_cast<double>(size);
    }
};

std::array<Allowance, Log::kImportantKinds> reservesOfEveryKind() {
    const Allowance reserve{Log::kReserveLines, Log::kReserveBytes, Log::kReserveLinesPerSecond,
                            Log::kReserveBytesPerSecond};
    std::array<Allowance, Log::kImportantKinds> reserves;
    reserves.fill(reserve);
    return reserves;
}

// What the log keeps between lines, under writeMutex().
struct WriteState {
    std::shared_ptr<const Clock> clock;
    bool started = false;
    double at = 0;  // when the allowances were last filled
    Allowance budget{Log::kBurstLines, Log::kBurstBytes, Log::kLinesPerSecond,
                     Log::kBytesPerSecond};
    // One for each kind of important line.
    std::array<Allowance, Log::kImportantKinds> reserves = reservesOfEveryKind();
    long leftOut = 0;  // since the last note
    std::optional<double> notedAt;
    std::vector<Repeat> repeats;  // the most recent first

    void restart() {
        started = false;
        budget.refill();
        for (auto& reserve : reserves) reserve.refill();
        leftOut = 0;
        notedAt.reset();
        repeats.clear();
    }

    Repeat* seen(std::size_t hash, std::size_t size) {
        const auto it = std::find_if(repeats.begin(), repeats.end(), [&](const Repeat& r) {
            return r.hash == hash && r.size == size;
        });
        if (it == repeats.end()) return nullptr;
        std::rotate(repeats.begin(), it, it + 1);
        return &repeats.front();
    }

    void remember(std::size_t hash, std::size_t size, std::string_view written) {
        if (seen(hash, size)) return;
        if (repeats.size() == kRememberedRepeats) repeats.pop_back();
        repeats.insert(repeats.begin(),
                       Repeat{hash, size, std::string(headOf(written, kRepeatStartBytes)), 1});
    }

    // Fills the allowances for the time gone by; gives the time now.
    double fill() {
        static const auto* steady = new SteadyClock;  // never destroyed, as the rest of the log
        const double now = (clock ? *clock : *steady).now();
        if (started) {
            const double gone = std::max(0.0, now - at);
            budget.fill(gone);
            for (auto& reserve : reserves) reserve.fill(gone);
        }
        started = true;
        at = now;
        return now;
    }
};
WriteState& writeState() {
    static auto* state = new WriteState;
    return *state;
}

// Under writeMutex(): hands a finished line to the sink or stderr.
void hand(const std::string& text) {
    Log::Sink sink;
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

// An important line's kind, none for any other.
using ImportantKind = std::optional<Log::Important>;
static_assert(static_cast<std::size_t>(Log::Important::Channel) + 1 == Log::kImportantKinds);

// Under writeMutex(): writes a line if the budget holds it (or, for an important line, its
// kind's reserve); whether it did. The note of lines left out comes first when one is due, paid
// from the budget like any line.
bool deliver(const std::string& text, ImportantKind kind) {
    auto& state = writeState();
    const double now = state.fill();
    if (state.leftOut > 0 && state.budget.holdsALine() &&
        (!state.notedAt || now - *state.notedAt >= Log::kNoteInterval)) {
        const auto note =
            "log: " + std::to_string(state.leftOut) + " lines left out, too many at once";
        state.budget.take(note.size());
        hand(note);
        state.leftOut = 0;
        state.notedAt = now;
    }
    auto* reserve = kind ? &state.reserves[static_cast<std::size_t>(*kind)] : nullptr;
    auto* allowance = state.budget.holdsALine()          ? &state.budget
                      : reserve && reserve->holdsALine() ? reserve
                                                         : nullptr;
    if (!allowance) {
        ++state.leftOut;
        return false;
    }
    allowance->take(text.size());
    hand(text);
    return true;
}

// One line at a time, to stderr or the sink, so a test's sink needs no lock of its own. A long
// line that was written whole not long ago is known by its hash and not made again.
void writeLine(std::string_view line, ImportantKind kind) {
    const bool mayRepeat = line.size() >= Log::kRepeatMinBytes;
    const auto hash = mayRepeat ? std::hash<std::string_view>{}(line) : 0;
    if (mayRepeat) {
        std::lock_guard writing(writeMutex());
        if (auto* repeat = writeState().seen(hash, line.size())) {
            ++repeat->times;
            // Redacted again: a secret may have been registered since the line was written.
            deliver(
                Log::redact(repeat->start + "… (the same " + std::to_string(line.size()) +
                            " bytes again, " + std::to_string(repeat->times) + " times in all)"),
                kind);
            return;
        }
    }
    const auto text = lineFor(line);
    std::lock_guard writing(writeMutex());
    if (deliver(text, kind) && mayRepeat) writeState().remember(hash, line.size(), text);
}

}  // namespace

void Log::write(std::string_view line) {
    writeLine(line, std::nullopt);
}

void Log::writeImportant(Important kind, std::string_view line) {
    writeLine(line, kind);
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

void Log::setClock(std::shared_ptr<const Clock> clock) {
    std::lock_guard writing(writeMutex());
    writeState().clock = std::move(clock);
    writeState().restart();
}

void Log::setSink(Sink sink) {
    {
        std::lock_guard writing(writeMutex());
        writeState().restart();
    }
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
