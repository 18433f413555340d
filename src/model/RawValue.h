// Building an enumeration case from its stored raw value.
#pragma once

#include <cstddef>
#include <optional>

namespace tavix {

// The case of `all` whose rawValue equals `raw` exactly, or nothing.
template <class Enum, std::size_t N, class Raw>
std::optional<Enum> caseWithRawValue(const Enum (&all)[N], const Raw& raw) {
    for (Enum value : all)
        if (rawValue(value) == raw) return value;
    return std::nullopt;
}

}  // namespace tavix
