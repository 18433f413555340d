// Writers for the model's JSON files.
// Thread: any. Pure functions.
// A non-finite number anywhere in the value makes the write fail (EncodeError); it is never
// written as null. A string that is not valid UTF-8 fails the same way.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tavix::json {

// Keys in insertion order: for compact event lines whose keys follow the field order.
using OrderedJson = nlohmann::ordered_json;

struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Pretty-printed (2 blanks), keys sorted ascending by code point, UTF-8, ending with a line feed.
std::string prettySorted(const nlohmann::json& value);

// One compact line without the line feed, keys in insertion order.
std::string compact(const OrderedJson& value);

}  // namespace tavix::json
