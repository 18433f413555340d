/*
 * Tests the one-event-per-line JSON codec for recorded events. encodeEventLine writes a compact
 * object in a fixed field order ending in a line feed, and decodeEventLine is the strict reader.
 * decodePlainEventLine is a fast path that may decline a line, but must never accept one the
 * strict decoder rejects or decode it differently. Fixed lines, rejected lines, random events,
 * edge-case number spellings and cut lines are all run through expectFastPathAgrees.
 */
#include "model/EventLineFastDecoder.h"
#include "model/RecordedEventJson.h"
#include "base/json/JsonWrite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;
using Button = RecordedEvent::Button;

// Sets only time and kind; every optional field stays empty, so its key is absent from the encoded
// line.
RecordedEvent event(double t, Kind type) {
    RecordedEvent e;
    e.t = t;
    e.type = type;
    return e;
}

struct LineCase {
    RecordedEvent event;
    const char* line;
};

TEST(RecordedEventJsonTest, LineIsCompactInFieldOrderWithoutAbsentFields) {
    RecordedEvent click = event(2.5, Kind::click);
    click.x = click.y = 0.5;
    click.button = Button::left;
    click.clickCount = 1;
    click.app = "Finder";
    // The same click with app reset shows that an empty optional drops its key entirely rather
    // than writing null.
    RecordedEvent clickWithoutApp = click;
    clickWithoutApp.app.reset();
    RecordedEvent gap = event(7, Kind::gap);
    gap.reason = "secureInputBegan";
    // Whole doubles such as y = 1 and scrollDX = -3 are written with ".0", while the integer
    // clickCount is written as plain "1".
    RecordedEvent scroll = event(0.125, Kind::scroll);
    scroll.x = 0.1;
    scroll.y = 1;
    scroll.scrollDX = -3;
    scroll.scrollDY = 0.5;
    RecordedEvent key = event(3, Kind::key);
    key.combo = "⌘⇧4";
    // The quotes inside the app text must come out escaped, and the non-ASCII text is written as
    // is.
    key.app = "终端 \"x\"";

    const std::array<LineCase, 6> cases{{
        {click,
         "{\"t\":2.5,\"type\":\"click\",\"x\":0.5,\"y\":0.5,\"button\":\"left\",\"clickCount\":1,\"app\":\"Finder\"}"
         "\n"},
        {clickWithoutApp, "{\"t\":2.5,\"type\":\"click\",\"x\":0.5,\"y\":0.5,\"button\":\"left\",\"clickCount\":1}\n"},
        {gap, "{\"t\":7.0,\"type\":\"gap\",\"reason\":\"secureInputBegan\"}\n"},
        {scroll, "{\"t\":0.125,\"type\":\"scroll\",\"x\":0.1,\"y\":1.0,\"scrollDX\":-3.0,\"scrollDY\":0.5}\n"},
        {key, "{\"t\":3.0,\"type\":\"key\",\"combo\":\"⌘⇧4\",\"app\":\"终端 \\\"x\\\"\"}\n"},
        {event(0, Kind::zoomOut), "{\"t\":0.0,\"type\":\"zoomOut\"}\n"},
    }};
    // Each case is checked both ways: the event encodes to exactly this text, and the text decodes
    // back to an equal event.
    for (const auto& [e, line] : cases) {
        EXPECT_EQ(encodeEventLine(e), line);
        EXPECT_EQ(decodeEventLine(line), e) << line;
    }
}

// A NaN coordinate must throw EncodeError instead of producing a line JSON cannot represent.
TEST(RecordedEventJsonTest, NonFiniteNumbersAreNeverWritten) {
    RecordedEvent move = event(1, Kind::move);
    move.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(encodeEventLine(move), json::EncodeError);
}

struct DecodeCase {
    const char* line;
    bool decodes;
};

// Declared ahead so the decode test can use it; the rule it checks is stated at its definition.
void expectFastPathAgrees(const std::string& line);

TEST(RecordedEventJsonTest, DecoderRequiresTimeAndKnownTextsAndIgnoresExtras) {
    // Accepted: null for an optional field reads as absent, unknown keys with nested values are
    // skipped, whitespace and key order are free, and a whole clickCount written as 2.0 is
    // allowed. Rejected: an unknown or wrongly cased kind, a missing, null or string time, an
    // unknown button, a fractional clickCount, a non-text combo, an unclosed object, a top-level
    // array, an invalid byte in text and an empty line.
    const std::array<DecodeCase, 22> cases{{
        {R"({"t":1,"type":"move","x":null,"y":0.5})", true},
        {R"({"t":1,"type":"move","extra":{"a":[1]},"more":"x"})", true},
        {R"( { "type" : "up" , "t" : 1e-3 } )", true},
        {R"({"t":1,"type":"click","clickCount":2.0})", true},
        {R"({"t":1,"type":"drag"})", false},
        {R"({"t":1,"type":"Click"})", false},
        {R"({"type":"move","x":0.5})", false},
        {R"({"t":null,"type":"move"})", false},
        {R"({"t":"1","type":"move"})", false},
        {R"({"t":1,"type":"click","button":"middle"})", false},
        {R"({"t":1,"type":"click","clickCount":1.5})", false},
        {R"({"t":1,"type":"key","combo":7})", false},
        {R"({"t":1,"type":"move","x":0.5)", false},
        {R"([{"t":1,"type":"move"}])", false},
        {"{\"t\":1,\"type\":\"key\",\"app\":\"\xff\"}", false},
        {"", false},
        // Numbers no recording holds: a pointer off the captured area (beyond the recorder's 0.001), an
        // infinite time or scroll (beyond the double range).
        {R"({"t":1,"type":"move","x":4e38,"y":0.5})", false},
        {R"({"t":1,"type":"click","x":0.5,"y":-0.5})", false},
        {R"({"t":1,"type":"move","x":1.002,"y":0.5})", false},
        {R"({"t":1,"type":"move","x":1.0005,"y":-0.0005})", true},
        {R"({"t":1e999,"type":"move"})", false},
        {R"({"t":1,"type":"scroll","scrollDY":-1e999})", false},
    }};
    // Every case also goes through the fast path, which may decline any of them but must agree
    // with the strict result.
    for (const auto& [line, decodes] : cases) {
        EXPECT_EQ(decodeEventLine(line).has_value(), decodes) << line;
        expectFastPathAgrees(line);
    }
    // A null coordinate decodes to an empty optional, not to zero.
    const auto nulled = decodeEventLine(R"({"t":1,"type":"move","x":null,"y":0.5})");
    ASSERT_TRUE(nulled);
    EXPECT_FALSE(nulled->x);
    EXPECT_EQ(nulled->y, 0.5);
}

// The loader's fast path must never change a result: whatever it accepts, the strict decoder decodes to
// the same event; whatever the strict decoder rejects, the fast path must not accept.
void expectFastPathAgrees(const std::string& line) {
    // Declining is always allowed, so only lines the fast path accepts are compared.
    const auto fast = decodePlainEventLine(line);
    if (!fast) return;
    const auto strict = decodeEventLine(line);
    ASSERT_TRUE(strict) << "fast path accepted a bad line: " << line;
    EXPECT_EQ(*fast, *strict) << line;
    // operator== treats -0.0 and 0.0 as equal, so the sign bit is compared separately to catch a
    // fast path that loses the sign of a negative zero time.
    EXPECT_EQ(std::signbit(fast->t), std::signbit(strict->t)) << line;
}

TEST(RecordedEventJsonTest, FastPathTakesTheRecorderShapesAndAgreesWithStrictDecoder) {
    // A fixed seed makes the 20000 random events identical on every run.
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto maybe = [&] { return unit(random) < 0.5; };
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        // The kind is drawn from the first nine Kind values. Each optional field below is set with
        // probability one half, so field combinations vary freely.
        RecordedEvent e = event(unit(random) * 4000, Kind(random() % 9));
        if (maybe()) e.x = unit(random);
        // y stays below 1e-7, so the lines carry very small numbers. scrollDX has a fraction and
        // spans about ±5e5, while scrollDY takes whole negative values.
        if (maybe()) e.y = unit(random) * 1e-7;
        if (maybe()) e.button = Button(random() % 3);
        if (maybe()) e.clickCount = int64_t(random() % 4);
        if (maybe()) e.scrollDX = (unit(random) - 0.5) * 1e6;
        if (maybe()) e.scrollDY = -double(random() % 100);
        if (maybe()) e.combo = "⌃C";
        if (maybe()) e.app = "Code";
        if (maybe()) e.reason = "secureInputEnded";
        std::string line = encodeEventLine(e);
        // Removes the line feed the encoder appends, so the decoders see the bare object.
        line.pop_back();
        // combo is the only field given non-ASCII text; app and reason are plain ASCII. The fast
        // path must therefore accept exactly the lines without a combo.
        const bool plain = !e.combo;  // non-ASCII text is left to the strict decoder
        const auto fast = decodePlainEventLine(line);
        EXPECT_EQ(fast.has_value(), plain) << line;
        if (fast) {
            EXPECT_EQ(*fast, e) << line;
            ++accepted;
        }
        expectFastPathAgrees(line);
    }
    // combo is absent in about half the events, so roughly 10000 acceptances are expected.
    // Requiring over 5000 proves the fast path really takes the usual shapes instead of declining
    // everything.
    EXPECT_GT(accepted, 5000);

    // Spellings at the edges of JSON number grammar and of the double and int64 ranges, plus
    // duplicate keys, trailing or stray characters, escapes, non-whole or huge clickCount, wrong
    // types and missing fields. Only agreement is checked, not which decoder accepts.
    const std::array<const char*, 40> tricky{{
        R"({"t":0,"type":"move"})",
        R"({"t":-0,"type":"move"})",
        R"({"t":-0.0,"type":"move"})",
        R"({"t":1E2,"type":"move"})",
        R"({"t":1e+2,"type":"move"})",
        R"({"t":1e-400,"type":"move"})",
        R"({"t":1e400,"type":"move"})",
        R"({"t":9223372036854775807,"type":"move"})",
        R"({"t":9223372036854775808,"type":"move"})",
        R"({"t":-9223372036854775809,"type":"move"})",
        R"({"t":123456789012345678901234567890,"type":"move"})",
        R"({"t":0.1000000000000000055511151231257827,"type":"move"})",
        R"({"t":01,"type":"move"})",
        R"({"t":1.,"type":"move"})",
        R"({"t":.5,"type":"move"})",
        R"({"t":+1,"type":"move"})",
        R"({"t":-,"type":"move"})",
        R"({"t":1e,"type":"move"})",
        R"({"t":NaN,"type":"move"})",
        R"({"t":Infinity,"type":"move"})",
        R"({"t":0x10,"type":"move"})",
        R"({"t":1,"type":"move","t":2})",
        R"({"t":1,"type":"move","x":null})",
        R"({"t":1,"type":"move"} )",
        R"({"t":1,"type":"move"}x)",
        R"({"t":1,"type":"move",})",
        R"({"t":1,"type":"move"}})",
        R"({"t":1,"type":"mo\u0076e"})",
        R"({"t":1,"type":"click","clickCount":1.0})",
        R"({"t":1,"type":"click","clickCount":-0})",
        R"({"t":1,"type":"click","clickCount":99999999999999999999})",
        R"({"t":1,"type":"click","button":"Left"})",
        R"({"t":1,"type":"key","app":""})",
        R"({"t":1,"type":"key","app":"a\tb"})",
        R"({"t":1,"type":"key","app":"a\"b"})",
        R"({"t":1,"type":"key","app":5})",
        R"({"t":"1","type":"move"})",
        R"({"type":"move"})",
        R"({"t":1})",
        R"({})",
    }};
    for (const char* line : tricky) expectFastPathAgrees(line);
    // Built as std::string because they hold raw bytes: a control byte, a multi-byte sequence, and
    // the same sequence cut short.
    for (std::string line : {std::string("{\"t\":1,\"type\":\"key\",\"app\":\"a\x01\"}"),
                             std::string("{\"t\":1,\"type\":\"key\",\"app\":\"\xe8\xae\xbf\"}"),
                             std::string("{\"t\":1,\"type\":\"key\",\"app\":\"\xe8\xae\"}")})
        expectFastPathAgrees(line);
}

// Every prefix from the empty string to the whole line is tried, so no truncation point may let
// the fast path accept what the strict decoder refuses.
TEST(RecordedEventJsonTest, FastPathAgreesOnEveryCutOfALine) {
    const std::string line =
        R"({"t":12.345678901234567,"type":"click","x":0.25,"y":0.75,"button":"right","clickCount":2,"app":"Files"})";
    for (size_t length = 0; length <= line.size(); ++length) expectFastPathAgrees(line.substr(0, length));
    // The whole line is one the fast path takes, so the cuts above cover a shape it would normally
    // handle.
    EXPECT_TRUE(decodePlainEventLine(line));
}

}  // namespace
}  // namespace tavix
