/*
 * Decodes one event line by hand when it has the restricted layout the recorder writes, and
 * returns nullopt as soon as anything departs from it. PlainLineReader walks a pointer over the
 * line one token at a time. decodePlainEventLine reads key:value pairs, maps each key to a Field,
 * records it in a bit mask to reject repeats, and lets readField parse the value into the
 * RecordedEvent. After the closing brace it requires end of input, both t and type, and no
 * implausible value. A nullopt therefore means only that the line is not plain, never that it is
 * invalid.
 */
#include "model/EventLineFastDecoder.h"

#include <charconv>
#include <cstdint>

namespace tavix {
namespace {

// Reads one JSON token at a time from a line; every method returns false when the text is not of the
// plain shape, leaving the decision to the strict decoder.
class PlainLineReader {
public:
    // Keeps raw pointers into the line, so the viewed characters must outlive the reader.
    explicit PlainLineReader(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

    bool atEnd() const { return p_ == end_; }

    // Advances only on a match, so a failed consume leaves the position unchanged and can test for
    // an optional character.
    bool consume(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    // A string without escapes, control characters or non-ASCII bytes.
    bool string(std::string_view& out) {
        if (!consume('"')) return false;
        const char* start = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = std::string_view(start, size_t(p_ - start));
                ++p_;
                return true;
            }
            // Refusing escapes and bytes of 0x80 and up means the raw slice already equals the
            // decoded text, so no unescaping or UTF-8 checks are needed.
            if (c == '\\' || c < 0x20 || c >= 0x80) return false;
            ++p_;
        }
        return false;
    }

    // A number in JSON syntax. isInteger tells whether it has neither a fraction nor an exponent.
    bool number(std::string_view& out, bool& isInteger) {
        // The start is kept so the returned text includes the minus sign.
        const char* start = p_;
        consume('-');
        if (p_ == end_) return false;
        // A leading zero stands alone, as JSON requires: in "012" the number ends after "0", and
        // the caller then fails on the '1'.
        if (*p_ == '0') {
            ++p_;
        } else if (!digits()) {
            return false;
        }
        isInteger = true;
        // A fraction needs at least one digit: "1." fails.
        if (consume('.')) {
            isInteger = false;
            if (!digits()) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isInteger = false;
            ++p_;
            // The exponent's sign is optional: "1e5", "1e+5" and "1e-5" are all accepted.
            if (!consume('+')) consume('-');
            if (!digits()) return false;
        }
        out = std::string_view(start, size_t(p_ - start));
        return true;
    }

    // A number read as the double the strict decoder gives: integers within 64 bits convert exactly
    // as the JSON library's integer would; anything out of range is left to the strict decoder.
    bool doubleValue(double& out) {
        std::string_view text;
        bool isInteger = false;
        if (!number(text, isInteger)) return false;
        // Integer syntax goes through int64_t and a cast, matching the conversion of the library's
        // integer. A value beyond int64_t fails parseWhole and is left to the strict decoder.
        if (isInteger) {
            int64_t integer = 0;
            if (!parseWhole(text, integer)) return false;
            out = static_cast<double>(integer);
            return true;
        }
        // Fails on result_out_of_range, such as "1e400", and when the whole text is not consumed.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }

    bool integerValue(int64_t& out) {
        std::string_view text;
        bool isInteger = false;
        // Requires integer syntax, so "3.0" or "3e0" for clickCount are left to the strict
        // decoder.
        return number(text, isInteger) && isInteger && parseWhole(text, out);
    }

private:
    bool digits() {
        const char* start = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ != start;
    }

    static bool parseWhole(std::string_view text, int64_t& out) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }

    const char* p_;
    const char* end_;
};

// Each value is a bit position in the seen mask, and kNone is both the sentinel and the loop
// bound, so kNames must list the names in exactly this order.
enum Field : unsigned { kT, kType, kX, kY, kButton, kClickCount, kScrollDX, kScrollDY, kCombo, kApp, kReason, kNone };

Field fieldNamed(std::string_view key) {
    constexpr std::string_view kNames[] = {"t",        "type",     "x",     "y",   "button", "clickCount",
                                           "scrollDX", "scrollDY", "combo", "app", "reason"};
    for (unsigned i = 0; i < kNone; ++i)
        if (kNames[i] == key) return Field(i);
    return kNone;
}

bool readField(PlainLineReader& reader, Field field, RecordedEvent& event) {
    const auto optionalDouble = [&](std::optional<double>& target) {
        double value = 0;
        if (!reader.doubleValue(value)) return false;
        target = value;
        return true;
    };
    const auto optionalText = [&](std::optional<std::string>& target) {
        std::string_view text;
        if (!reader.string(text)) return false;
        // Copies the view into an owned string, since the view points into the line.
        target.emplace(text);
        return true;
    };
    std::string_view raw;
    switch (field) {
        case kT:
            return reader.doubleValue(event.t);
        case kType: {
            if (!reader.string(raw)) return false;
            // An unknown type name fails, so the strict decoder judges it.
            const auto kind = RecordedEvent::kindFromRaw(raw);
            if (kind) event.type = *kind;
            return kind.has_value();
        }
        case kX:
            return optionalDouble(event.x);
        case kY:
            return optionalDouble(event.y);
        case kButton:
            if (!reader.string(raw)) return false;
            event.button = RecordedEvent::buttonFromRaw(raw);
            return event.button.has_value();
        case kClickCount: {
            int64_t count = 0;
            if (!reader.integerValue(count)) return false;
            event.clickCount = count;
            return true;
        }
        case kScrollDX:
            return optionalDouble(event.scrollDX);
        case kScrollDY:
            return optionalDouble(event.scrollDY);
        case kCombo:
            return optionalText(event.combo);
        case kApp:
            return optionalText(event.app);
        case kReason:
            return optionalText(event.reason);
        // decodePlainEventLine rejects kNone before calling, so this case only completes the
        // switch.
        case kNone:
            break;
    }
    return false;
}

}  // namespace

std::optional<RecordedEvent> decodePlainEventLine(std::string_view line) {
    PlainLineReader reader(line);
    // No leading blank is allowed. "{}" also fails, because the loop needs at least one key.
    if (!reader.consume('{')) return std::nullopt;
    RecordedEvent event;
    unsigned seen = 0;
    do {
        std::string_view key;
        if (!reader.string(key) || !reader.consume(':')) return std::nullopt;
        const Field field = fieldNamed(key);
        // A set bit means the key was already read: a line with two "x" entries is refused.
        if (field == kNone || (seen & (1u << field))) return std::nullopt;
        seen |= 1u << field;
        if (!readField(reader, field, event)) return std::nullopt;
    } while (reader.consume(','));
    // Any byte after the closing brace sends the line to the strict decoder.
    if (!reader.consume('}') || !reader.atEnd()) return std::nullopt;
    // Bits 0 and 1 (the value 3): both t and type must have appeared.
    constexpr unsigned kRequired = (1u << kT) | (1u << kType);
    if ((seen & kRequired) != kRequired) return std::nullopt;
    if (event.implausibleValue()) return std::nullopt;  // decodeEventLine says why
    return event;
}

}  // namespace tavix
