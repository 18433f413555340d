// Typed readers for the tolerant JSON decoders of the model (meta.json, events.jsonl, edit.json).
// Thread: any. Pure functions.
// Rules: a missing key or a JSON null gives "absent" (the caller substitutes its default); a present
// value of the wrong JSON type, or an integer out of range for its field, throws DecodeError.
// Integers accept JSON numbers with an exact integral value (5 and 5.0, not 5.5).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavix::json {

using Json = nlohmann::json;

// A document or value that does not decode. what() is the technical description.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses text; a syntax error (including invalid UTF-8 inside a string) throws DecodeError.
Json parse(std::string_view text);

// The value itself must be an object, else DecodeError naming `what`.
const Json& requireObject(const Json& value, std::string_view what);

// The field as a value, or nullptr when missing or null.
const Json* field(const Json& object, std::string_view key);

std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<double> optionalDouble(const Json& object, std::string_view key);
std::optional<int64_t> optionalInt64(const Json& object, std::string_view key);
std::optional<uint32_t> optionalUInt32(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);

// The same conversions on a value that is not a field (array elements).
bool asBool(const Json& value, std::string_view what);
double asDouble(const Json& value, std::string_view what);
int64_t asInt64(const Json& value, std::string_view what);
uint32_t asUInt32(const Json& value, std::string_view what);
std::string asString(const Json& value, std::string_view what);

// Required fields: missing or null throws DecodeError ("key not found: <key>").
double requiredDouble(const Json& object, std::string_view key);
uint32_t requiredUInt32(const Json& object, std::string_view key);
std::string requiredString(const Json& object, std::string_view key);
const Json& requiredField(const Json& object, std::string_view key);

}  // namespace tavix::json
