/*
 * Wraps nlohmann::json parsing and lookups so every failure surfaces as DecodeError naming the key
 * or value. The optional readers go through field, which turns a missing or null key into absent.
 * They then use the as-converters, which check the JSON type and, for integers, the exact value
 * and range through integerIn.
 */
#include "base/json/JsonRead.h"

#include <cmath>
#include <limits>

namespace tavix::json {
namespace {

[[noreturn]] void typeMismatch(std::string_view what, std::string_view expected, const Json& value) {
    throw DecodeError("type mismatch for " + std::string(what) + ": expected " + std::string(expected) + ", found " +
                      value.type_name());
}

// An integral number that fits in [low, high], as a 64-bit integer.
int64_t integerIn(const Json& value, std::string_view what, long double low, long double high) {
    // Numbers from either integer kind and from floats are compared in long double against one
    // range, so signed, unsigned and float inputs share the same bounds check.
    long double number;
    if (value.is_number_integer()) {
        // Unsigned values are read as uint64 so numbers above the int64 maximum still reach the
        // range check rather than wrapping.
        number = value.is_number_unsigned() ? static_cast<long double>(value.get<uint64_t>())
                                            : static_cast<long double>(value.get<int64_t>());
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 5.0 passes as 5; 5.5, NaN and infinity are rejected before the range check.
        if (!std::isfinite(d) || std::trunc(d) != d)
            throw DecodeError("number " + value.dump() + " for " + std::string(what) + " is not an integer");
        number = d;
    } else {
        typeMismatch(what, "integer", value);
    }
    if (number < low || number > high)
        throw DecodeError("number " + value.dump() + " for " + std::string(what) + " is out of range");
    return static_cast<int64_t>(number);
}

}  // namespace

Json parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        throw DecodeError(std::string("data is not valid JSON: ") + error.what());
    }
}

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) typeMismatch(what, "object", value);
    return value;
}

// A non-object gives nullptr rather than throwing, so an optional read on, say, an array counts as
// absent.
const Json* field(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // A JSON null counts as missing, so optional readers give nullopt and required readers throw
    // key not found.
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

bool asBool(const Json& value, std::string_view what) {
    if (!value.is_boolean()) typeMismatch(what, "boolean", value);
    return value.get<bool>();
}

double asDouble(const Json& value, std::string_view what) {
    // Any number is accepted, integers included, and converted to double.
    if (!value.is_number()) typeMismatch(what, "number", value);
    return value.get<double>();
}

int64_t asInt64(const Json& value, std::string_view what) {
    // 2^63 is not representable as int64; the upper bound excludes it.
    return integerIn(value, what, -9223372036854775808.0L, 9223372036854775807.0L);
}

uint32_t asUInt32(const Json& value, std::string_view what) {
    // For example -1 or 4294967296 throws out of range, while 7.0 gives 7.
    return static_cast<uint32_t>(integerIn(value, what, 0.0L, static_cast<long double>(UINT32_MAX)));
}

std::string asString(const Json& value, std::string_view what) {
    if (!value.is_string()) typeMismatch(what, "string", value);
    return value.get<std::string>();
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    // The key itself is passed as the name used in error texts.
    if (const Json* value = field(object, key)) return asBool(*value, key);
    return std::nullopt;
}

std::optional<double> optionalDouble(const Json& object, std::string_view key) {
    if (const Json* value = field(object, key)) return asDouble(*value, key);
    return std::nullopt;
}

std::optional<int64_t> optionalInt64(const Json& object, std::string_view key) {
    if (const Json* value = field(object, key)) return asInt64(*value, key);
    return std::nullopt;
}

std::optional<uint32_t> optionalUInt32(const Json& object, std::string_view key) {
    if (const Json* value = field(object, key)) return asUInt32(*value, key);
    return std::nullopt;
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    if (const Json* value = field(object, key)) return asString(*value, key);
    return std::nullopt;
}

// Returns a reference into object, valid only as long as it lives.
const Json& requiredField(const Json& object, std::string_view key) {
    if (const Json* value = field(object, key)) return *value;
    throw DecodeError("key not found: " + std::string(key));
}

double requiredDouble(const Json& object, std::string_view key) { return asDouble(requiredField(object, key), key); }
uint32_t requiredUInt32(const Json& object, std::string_view key) { return asUInt32(requiredField(object, key), key); }
std::string requiredString(const Json& object, std::string_view key) {
    return asString(requiredField(object, key), key);
}

}  // namespace tavix::json
