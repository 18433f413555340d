#include "base/json/JsonWrite.h"

#include <cmath>

namespace tavix::json {
namespace {

template <class J>
void refuseNonFinite(const J& value, const std::string& path) {
    if (value.is_number_float() && !std::isfinite(value.template get<double>()))
        throw EncodeError("cannot encode the non-finite number at " + (path.empty() ? std::string("/") : path));
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) refuseNonFinite(it.value(), path + "/" + it.key());
    if (value.is_array())
        for (size_t i = 0; i < value.size(); ++i) refuseNonFinite(value[i], path + "/" + std::to_string(i));
}

// The text of a value; a string that is not valid UTF-8 fails like a non-finite number instead of
// escaping as the library's own exception.
template <class J>
std::string dumped(const J& value, int indent) {
    refuseNonFinite(value, "");
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::type_error& error) {
        throw EncodeError(std::string("cannot encode the value: ") + error.what());
    }
}

}  // namespace

std::string prettySorted(const nlohmann::json& value) {
    // nlohmann::json keeps objects in a std::map: keys come out sorted by bytes, which for UTF-8
    // is code-point order.
    return dumped(value, 2) + "\n";
}

std::string compact(const OrderedJson& value) { return dumped(value, -1); }

}  // namespace tavix::json
