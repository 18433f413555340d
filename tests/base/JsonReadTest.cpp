/*
 * Checks the JSON readers. The optional readers give an empty value when the key is missing or
 * null, and throw DecodeError when the value has the wrong type or does not fit the target type.
 * The required readers and requireObject throw with the key named in the message, and parse throws
 * DecodeError on malformed text. readWith maps a reader's name to its call, so that one table of
 * cases covers all five optional readers.
 */
#include "base/json/JsonRead.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tavix::json {
namespace {

// absent means an empty optional, value means a filled one, and error means DecodeError was
// thrown.
enum class Outcome { absent, value, error };

// One field read: a document with (or without) the key "k", the reader applied to it, what it gives.
struct ReadCase {
    const char* document;
    const char* reader;
    Outcome outcome;
};

Outcome readWith(const std::string& reader, const Json& object) {
    // Works on the result of any optional reader, since each one only needs to test as true or
    // false here.
    const auto has = [](const auto& value) { return value ? Outcome::value : Outcome::absent; };
    try {
        if (reader == "bool") return has(optionalBool(object, "k"));
        if (reader == "double") return has(optionalDouble(object, "k"));
        if (reader == "int64") return has(optionalInt64(object, "k"));
        if (reader == "uint32") return has(optionalUInt32(object, "k"));
        if (reader == "string") return has(optionalString(object, "k"));
    } catch (const DecodeError&) {
        return Outcome::error;
    }
    // An unknown reader name fails the test instead of passing as an expected error.
    ADD_FAILURE() << "no reader " << reader;
    return Outcome::error;
}

TEST(JsonReadTest, MissingOrNullIsAbsentWrongTypeOrRangeIsAnError) {
    // int64 takes its full range, and 9223372036854775808 (2^63) is an error. 5.0 counts as an
    // integer, but 5.5 and 1e300 do not. uint32 takes 0 to 4294967295, so 4294967296 and -1 are
    // errors. Strings and booleans are never converted to numbers.
    const std::array<ReadCase, 30> cases{{
        {R"({})", "bool", Outcome::absent},
        {R"({"k": null})", "bool", Outcome::absent},
        {R"({"k": true})", "bool", Outcome::value},
        {R"({"k": "true"})", "bool", Outcome::error},
        {R"({"k": 1})", "bool", Outcome::error},
        {R"({})", "double", Outcome::absent},
        {R"({"k": null})", "double", Outcome::absent},
        {R"({"k": 2})", "double", Outcome::value},
        {R"({"k": -0.5})", "double", Outcome::value},
        {R"({"k": "2.5"})", "double", Outcome::error},
        {R"({"k": [1]})", "double", Outcome::error},
        {R"({"k": null})", "int64", Outcome::absent},
        {R"({"k": -9223372036854775808})", "int64", Outcome::value},
        {R"({"k": 9223372036854775807})", "int64", Outcome::value},
        {R"({"k": 9223372036854775808})", "int64", Outcome::error},
        {R"({"k": 5.0})", "int64", Outcome::value},
        {R"({"k": 5.5})", "int64", Outcome::error},
        {R"({"k": 1e300})", "int64", Outcome::error},
        {R"({"k": false})", "int64", Outcome::error},
        {R"({})", "uint32", Outcome::absent},
        {R"({"k": 0})", "uint32", Outcome::value},
        {R"({"k": 4294967295})", "uint32", Outcome::value},
        {R"({"k": 4294967296})", "uint32", Outcome::error},
        {R"({"k": -1})", "uint32", Outcome::error},
        {R"({"k": "7"})", "uint32", Outcome::error},
        {R"({})", "string", Outcome::absent},
        {R"({"k": null})", "string", Outcome::absent},
        {R"({"k": ""})", "string", Outcome::value},
        {R"({"k": 3})", "string", Outcome::error},
        {R"({"k": {"a": 1}})", "string", Outcome::error},
    }};
    for (const auto& c : cases)
        EXPECT_EQ(readWith(c.reader, parse(c.document)), c.outcome) << c.reader << " " << c.document;
}

TEST(JsonReadTest, ValuesComeBackExactly) {
    const Json object = parse(R"({"b": false, "d": 0.1, "i": -9007199254740993, "u": 4294967295, "s": "录制",
                                 "f": 3.0})");
    EXPECT_EQ(optionalBool(object, "b"), false);
    EXPECT_EQ(optionalDouble(object, "d"), 0.1);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. An exact match shows the
    // value was read as an integer.
    EXPECT_EQ(optionalInt64(object, "i"), INT64_C(-9007199254740993)) << "no detour through double";
    EXPECT_EQ(optionalUInt32(object, "u"), UINT32_MAX);
    // 3.0 is accepted as the whole number 3 for uint32.
    EXPECT_EQ(optionalUInt32(object, "f"), 3u);
    EXPECT_EQ(optionalString(object, "s"), "录制");
    // Reading a key from an array gives absent, not an error.
    EXPECT_EQ(optionalDouble(parse("[1]"), "k"), std::nullopt) << "a field of a non-object is absent";
}

TEST(JsonReadTest, RequiredFieldsAndErrorsNameTheKey) {
    const Json object = parse(R"({"fps": 60, "name": null, "width": "wide"})");
    EXPECT_EQ(requiredUInt32(object, "fps"), 60u);
    EXPECT_EQ(requiredDouble(object, "fps"), 60.0);
    // Returns the text of the DecodeError that read throws, or "no error" if it throws none.
    const auto message = [&](const std::function<void()>& read) {
        try {
            read();
        } catch (const DecodeError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // A null value counts as missing for the required readers too.
    EXPECT_EQ(message([&] { requiredString(object, "name"); }), "key not found: name");
    EXPECT_EQ(message([&] { requiredDouble(object, "height"); }), "key not found: height");
    EXPECT_NE(message([&] { requiredUInt32(object, "width"); }).find("width"), std::string::npos);
    EXPECT_NE(message([&] { requireObject(parse("[]"), "meta"); }).find("meta"), std::string::npos);
    EXPECT_THROW(parse("{\"a\": 1,}"), DecodeError);
    // The byte \xFF cannot occur in valid UTF-8.
    EXPECT_THROW(parse("{\"a\": \"\xFF\"}"), DecodeError) << "invalid UTF-8 inside a string";
    EXPECT_THROW(parse(""), DecodeError);
}

}  // namespace
}  // namespace tavix::json
