#pragma once

#include <charconv>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"

namespace base {

// The app's log. Every line passes through redact() before it reaches stderr or a test's sink,
// so a secret cannot be logged by mistake: registered secret values, the values of the keys
// "token", "valcode" and "YanZheng" in JSON or form text, and the parts of a web sign-in suffix
// ("/phone/…/pwd/…/ckstr/…") are blanked. There is no way around the redaction. A line is
// one event, and what outside input can make of it is bounded (see kMaxLineBytes and after).
class Log {
  public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(std::string_view line);

    // Routes lines to `sink` instead of stderr (tests capture them); none restores stderr.
    // Lines reach the sink one at a time; a sink must not log itself.
    static void setSink(Sink sink);

    // Blanks this value wherever it appears in later lines (the login token, the SMS code, a
    // shared key). Values shorter than 4 characters are left to the key rules, or every short
    // number in the log would go.
    static void addSecret(std::string_view secret);
    static void clearSecrets();

    static std::string redact(std::string_view text);

    // Every line is one event: redacted whole, then control characters and invalid UTF-8 are
    // written as escapes (\n, \x1b, \u2028), so text from outside cannot start a line of its
    // own; a line is cut to its first kMaxLineBytes with the full size noted.
    static constexpr std::size_t kMaxLineBytes = 4096;
    // A line this long that comes again (an answer asked at every tick, the same push) is
    // written whole once, then as a note of its start and how often it came.
    static constexpr std::size_t kRepeatMinBytes = 256;
    // A burst writes at most this many lines and bytes; the budget fills again at these rates, a
    // few times what the app writes in use (the home screen, a whole ride), so that a flood
    // from outside writes tens of megabytes an hour, not hundreds.
    // What a burst leaves out is counted and said in a note ("log: N lines left out, …"), itself
    // a line of the budget, written before a line the budget holds and at most once every
    // kNoteInterval seconds: in a steady flood the notes stay a small part of the log.
    static constexpr std::size_t kBurstLines = 2000;
    static constexpr std::size_t kBurstBytes = 2 * 1024 * 1024;
    static constexpr double kLinesPerSecond = 50;
    static constexpr double kBytesPerSecond = 12 * 1024;
    static constexpr double kNoteInterval = 1;
    // The few lines that must be found whatever else floods the log are written through
    // writeImportant with the kind of event they tell of. When the budget is spent, each kind
    // takes from a small reserve of its own, which fills again at its own, slow rates: a kind
    // that comes a hundred times a second (a page's refused addresses) spends only its own
    // share, and a refused payment answer or a store that could not be written still finds
    // theirs.
    enum class Important {
        PaymentAnswer,  // a payment result not taken
        Store,  // a store that could not be written or locked, a secret that could not be moved
        PageAddress,  // an address, link or hand-back a page was refused
        Channel,      // a start that cannot run, an address it could not hand over or was refused
    };
    static constexpr std::size_t kImportantKinds = 4;
    static constexpr std::size_t kReserveLines = 25;
    static constexpr std::size_t kReserveBytes = 32 * 1024;
    static constexpr double kReserveLinesPerSecond = 0.25;
    static constexpr double kReserveBytesPerSecond = 1024;
    // The most a flood of every kind writes in a second once the bursts are spent: 16 KiB at
    // most, under sixty megabytes an hour.
    static constexpr double kMostBytesPerSecond =
        kBytesPerSecond + kImportantKinds * kReserveBytesPerSecond;
    static_assert(kMostBytesPerSecond <= 16 * 1024);
    static void writeImportant(Important kind, std::string_view line);
    // The clock the burst budget runs on (tests move a virtual one); none restores the steady
    // clock. Setting a clock or a sink starts the budget and the repeated lines afresh.
    static void setClock(std::shared_ptr<const Clock> clock);

    // Redaction by structure, for decoded answers: whether a field of this name holds a secret,
    // and a copy of `value` with every such field's value blanked, however deep it stands.
    static bool isSecretKey(std::string_view key);
    static Json blankSecretFields(const Json& value);
    // The JSON text of a decoded answer, for a line of the log. A line's redaction blanks the
    // value of a secret field that holds a text or a number; one that holds a dictionary or a
    // list is blanked whole here (on a copy, made only then).
    static std::string answerText(const Json& answer);
    // Registers the texts of the secret fields at the top of an answer (the sign-in answer's
    // login token and SMS code), before anything about the answer is logged.
    static void addSecretFields(const Json& answer);

    static constexpr std::string_view kBlank = "***";
};

namespace detail {
// Texts and whole numbers go straight into the line (an ostream for each line costs more than
// the rest of the line); anything else as an ostream writes it.
template <class T>
void appendToLogLine(std::string& line, const T& value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (value) line += value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        line += std::string_view(value);
    } else if constexpr (std::is_same_v<T, char>) {
        line += value;
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                         !std::is_same_v<T, signed char> && !std::is_same_v<T, unsigned char>) {
        char digits[24];
        line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    } else {
        std::ostringstream text;
        text << value;
        line += text.str();
    }
}

template <class... Args>
std::string logLine(const Args&... args) {
    std::string line;
    (appendToLogLine(line, args), ...);
    return line;
}
}  // namespace detail

// Writes one line made of the arguments, each as an ostream writes it.
template <class... Args>
void log(const Args&... args) {
    Log::write(detail::logLine(args...));
}

// As log(), for a line of this kind that a flood must not crowd out (Log::writeImportant).
template <class... Args>
void logImportant(Log::Important kind, const Args&... args) {
    Log::writeImportant(kind, detail::logLine(args...));
}

}  // namespace base
