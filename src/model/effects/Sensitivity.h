// How densely zoom segments are inferred from clicks.
#pragma once

#include <optional>
#include <string_view>

namespace tavix {

// Declared in the same order as kAllSensitivities.
enum class Sensitivity { conservative, standard, dense };

inline constexpr Sensitivity kAllSensitivities[] = {Sensitivity::conservative, Sensitivity::standard,
                                                    Sensitivity::dense};

// Each case has its own fixed raw text. A value outside the cases falls back to standard's text.
inline std::string_view rawValue(Sensitivity s) {
    switch (s) {
        case Sensitivity::conservative:
            return "保守";
        case Sensitivity::standard:
            return "标准";
        case Sensitivity::dense:
            return "密集";
    }
    return "标准";
}

// The inverse of rawValue: an exact match against each case's text, in kAllSensitivities order.
// Any other text gives nothing.
inline std::optional<Sensitivity> sensitivityFromRaw(std::string_view raw) {
    for (Sensitivity s : kAllSensitivities)
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

}  // namespace tavix
