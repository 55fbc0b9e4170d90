/*
 * Decodes JSON text that comes from outside and writes values back as text, each with a quick path
 * in front of the library's general one. The quick paths either finish with the result the library
 * would give or report failure, and the entry points then start over with the library on the whole
 * input. Decoding is bounded by a nesting limit on both paths: QuickDecoder counts levels as it
 * descends, and nestsDeeperThan scans the text before the library parses it.
 */
#include "platform/base/Json.h"
#include "platform/base/Utf8.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace base {

namespace {
// Whether brackets nest deeper than `maxDepth` anywhere outside strings.
bool nestsDeeperThan(std::string_view text, int maxDepth) {
    // Just counts: whether the brackets pair up is left to the parser. With maxDepth 1, "[[1]]" is
    // refused at its second bracket.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and the brackets
                // after it are not miscounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

template <class Number>
void appendNumber(std::string& out, Number value) {
    // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the
    // conversion cannot run out of room.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A text as dump() writes it (its UTF-8 as it is); false when it is not valid UTF-8.
bool writeText(std::string_view text, std::string& out) {
    out.push_back('"');
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        // Plain ASCII is copied in runs, not byte by byte; the loop stops at what needs an escape
        // or a UTF-8 check.
        const char* run = p;
        while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 &&
               static_cast<unsigned char>(*p) < 0x80)
            ++p;
        out.append(run, p);
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const auto length = utf8SequenceLength(p, end);
            // What was appended so far stays in `out`, so a caller must discard it on false.
            if (!length) return false;
            out.append(p, length);
            p += length;
            continue;
        }
        ++p;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                constexpr const char* kHex = "0123456789abcdef";
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
            }
        }
    }
    out.push_back('"');
    return true;
}

// A decoder for the JSON a server answer is made of, quicker than the general one on a small
// answer: it takes what it is sure to decode as the general one would (the same values, of the
// same kinds, in the same order) and gives up on everything else (a broken text, a number it
// cannot read the same way, a byte order mark, nesting deeper than the limit), which then goes
// to the general decoder whole.
class QuickDecoder {
  public:
    QuickDecoder(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    std::optional<Json> decode() {
        Json value;
        skipSpace();
        if (!readValue(value, 0)) return std::nullopt;
        skipSpace();
        // Anything but white space after the value means the text is not one JSON value.
        if (p_ != end_) return std::nullopt;
        return value;
    }

  private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        // The length is compared first, so the view never reaches past the end of the text.
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    bool readValue(Json& out, int depth) {
        if (p_ == end_) return false;
        // The first character settles the kind. `depth` is the number of arrays and objects around
        // the value, so a container passes on one more: the outermost has depth 1, as
        // nestsDeeperThan counts it.
        switch (*p_) {
            case '{':
                return readObject(out, depth + 1);
            case '[':
                return readArray(out, depth + 1);
            case '"': {
                std::string text;
                if (!readString(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                // Set before the word is checked; on a mismatch the whole decode is abandoned, so
                // the early value is never seen.
                out = true;
                return literal("true");
            case 'f':
                out = false;
                return literal("false");
            case 'n':
                out = nullptr;
                return literal("null");
            default:
                // Any other character ends up here too, and readNumber refuses what does not start
                // a number.
                return readNumber(out);
        }
    }

    bool readObject(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = Json::object();
        // The fields are filled in place, inside the value that the caller owns, so nested values
        // are not built apart and then moved in.
        auto& fields = out.get_ref<Json::object_t&>();
        skipSpace();
        // An empty object is settled before the loop. Within the loop a name is required after
        // each comma, so {"a":1,} is refused.
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        fields.reserve(8);  // room for an answer's usual fields without moving them
        for (;;) {
            skipSpace();
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!readString(key)) return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skipSpace();
            // A name that comes twice keeps its first place and takes the last value.
            if (!readValue(fields[std::move(key)], depth)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            // Steps past the comma; the end of the text was ruled out just above.
            if (*p_++ != ',') return false;
        }
    }

    bool readArray(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        // Taken here because the loop expects a value first: in "[1,]" the closing bracket would
        // reach readNumber and fail.
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            skipSpace();
            // The new element is filled through a reference into the list. That holds because the
            // list does not grow again until this value has been read.
            if (!readValue(items.emplace_back(), depth)) return false;
            skipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_++ != ',') return false;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u", or -1.
    int readHex4() {
        // Checked up front, so the loop can index four characters without testing for the end. p_
        // moves only when all four are digits.
        if (end_ - p_ < 4) return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(p_[i]);
            if (digit < 0) return -1;
            // "00e9" builds up 0, 0, 14 and then 14 * 16 + 9 = 233.
            value = value * 16 + digit;
        }
        p_ += 4;
        return value;
    }

    // Writes a code point in one to four bytes, six bits to each byte after the first: 0xE9
    // becomes 0xC3 0xA9. Surrogates must be combined or refused before this, as they are not
    // checked here.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Appends the decoded text to `out`, with p_ on the opening quote at entry and just past the
    // closing one on success.
    bool readString(std::string& out) {
        ++p_;  // the opening quote
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\' &&
                   static_cast<unsigned char>(*p_) >= 0x20 &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, p_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            // JSON allows control characters in a string only as escapes, so a raw line break is
            // refused.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const auto length = utf8SequenceLength(p_, end_);
                if (!length) return false;
                out.append(p_, length);
                p_ += length;
                continue;
            }
            if (!readEscape(out)) return false;
        }
    }

    bool readEscape(std::string& out) {
        // Steps over the backslash; a text that ends right there is broken.
        if (++p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(c);
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        const int code = readHex4();
        // Refuses bad digits, and a low surrogate that has no high one before it.
        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return false;
        if (code < 0xD800 || code > 0xDBFF) {
            appendUtf8(out, static_cast<std::uint32_t>(code));
            return true;
        }
        // A high surrogate: its low one must follow.
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        const int low = readHex4();
        // The -1 of bad digits is below 0xDC00, so this refuses it as well.
        if (low < 0xDC00 || low > 0xDFFF) return false;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(code) - 0xD800) << 10) +
                            (static_cast<std::uint32_t>(low) - 0xDC00));
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number that fits 64 bits as the
    // general decoder keeps it (signed when negative, else unsigned), any other as a double.
    bool readNumber(Json& out) {
        const char* start = p_;
        // Moves over a run of digits and returns its length, so 0 means that a required digit is
        // missing.
        const auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ - from;
        };
        const bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_) return false;
        // A leading zero stands alone: of "01" only the 0 is taken, and the 1 left over makes the
        // caller fail.
        if (*p_ == '0') {
            ++p_;
        } else if (!digits()) {
            return false;
        }
        bool whole = true;
        bool nonZero = false;
        // Remembers whether a digit before the exponent is other than zero, to tell a true zero
        // such as 0.0 from a value too small for a double. The range test passes over the minus
        // sign.
        for (const char* d = start; d != p_; ++d) nonZero = nonZero || (*d >= '1' && *d <= '9');
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            const char* fraction = p_;
            if (!digits()) return false;
            for (const char* d = fraction; d != p_; ++d) nonZero = nonZero || *d != '0';
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
            // A fraction or an exponent makes the value a double even when it is integral, as with
            // 1.0 or 1e2.
            whole = false;
        }
        if (whole) {
            std::uint64_t magnitude = 0;
            // Starts after the minus sign, as an unsigned conversion does not accept one.
            const auto [end, error] = std::from_chars(start + negative, p_, magnitude);
            // 18446744073709551616 is one more than 64 bits hold, so it goes to the general
            // decoder.
            if (error != std::errc() || end != p_) return false;
            if (!negative) {
                out = magnitude;
            } else {
                // Negative values reach down to -2^63, whose magnitude is one more than the
                // largest positive signed value.
                if (magnitude > std::uint64_t{1} << 63) return false;
                // Negated while unsigned, where wrapping is defined: 5 becomes 2^64 - 5, which
                // converts to -5. Negating after the conversion would overflow for 2^63.
                out = static_cast<std::int64_t>(0 - magnitude);
            }
            return true;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(start, p_, value);
        // Far out of range, or so small that it loses digits: left to the general decoder.
        if (error != std::errc() || end != p_ || !std::isfinite(value) ||
            std::fpclassify(value) == FP_SUBNORMAL || (value == 0 && nonZero))
            return false;
        out = value;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

// Writes `value` as dump() without indent writes it, quicker on a small value; gives up (false)
// on what it might not write the same (a text that is not valid UTF-8, a binary value), which
// then goes to dump() whole. A double is written by dump() alone.
bool writeQuickly(const Json& value, std::string& out) {
    // Appends to `out` as it goes and recurses once per level. After false, `out` holds a partial
    // text that must be thrown away.
    switch (value.type()) {
        case Json::value_t::null:
            out += "null";
            return true;
        case Json::value_t::boolean:
            out += value.get_ref<const Json::boolean_t&>() ? "true" : "false";
            return true;
        case Json::value_t::number_integer:
            appendNumber(out, value.get_ref<const Json::number_integer_t&>());
            return true;
        case Json::value_t::number_unsigned:
            appendNumber(out, value.get_ref<const Json::number_unsigned_t&>());
            return true;
        case Json::value_t::number_float:
            // The library picks the digits of a double, so both paths print it alike.
            out += value.dump();
            return true;
        case Json::value_t::string:
            return writeText(value.get_ref<const std::string&>(), out);
        case Json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
                if (!first) out.push_back(',');
                first = false;
                if (!writeText(key, out)) return false;
                out.push_back(':');
                if (!writeQuickly(item, out)) return false;
            }
            out.push_back('}');
            return true;
        }
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& item : value.get_ref<const Json::array_t&>()) {
                if (!first) out.push_back(',');
                first = false;
                if (!writeQuickly(item, out)) return false;
            }
            out.push_back(']');
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

Json parseJsonFromOutside(std::string_view text, int maxDepth) {
    // Comes first because it applies the depth limit itself. Its failure is no verdict on the
    // text, just a reason to take the slower way.
    if (auto quick = QuickDecoder(text, maxDepth).decode()) return std::move(*quick);
    // Copying, comparing and printing a decoded value recurse once per level, so a body of a
    // few hundred kilobytes of "[" would overflow the stack long after it was decoded.
    if (nestsDeeperThan(text, maxDepth)) return Json::value_t::discarded;
    // Without exceptions, a broken text comes back as a discarded value, the same result as for
    // one nested too deep, so callers have one case to test.
    return Json::parse(text, nullptr, false);
}

std::string jsonText(const Json& value, int indent) {
    // A negative indent asks for the compact one-line form, the one form that writeQuickly
    // produces.
    if (indent < 0) {
        std::string text;
        text.reserve(256);
        // On failure the partial text is dropped with this block and dump() starts afresh.
        if (writeQuickly(value, text)) return text;
    }
    // Bytes that are not valid UTF-8 are written as the replacement character U+FFFD; by default
    // dump() would throw on them.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace base
