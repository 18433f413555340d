#include "platform/json/JsonWrite.h"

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

}  // namespace

std::string prettySorted(const nlohmann::json& value) {
    refuseNonFinite(value, "");
    // nlohmann::json keeps objects in a std::map: keys come out sorted by bytes, which for UTF-8
    // is code-point order.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::strict) + "\n";
}

std::string compact(const OrderedJson& value) {
    refuseNonFinite(value, "");
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

}  // namespace tavix::json
