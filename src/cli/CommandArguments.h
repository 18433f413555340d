// The value rules shared by every command-line option.
// Thread: any. Pure functions over the process's argument list (the executable path first).
// Options match whole arguments, exactly and case-sensitively; only their first occurrence counts.
#pragma once

#include "model/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::cli {

using Arguments = std::vector<std::string>;

bool hasOption(const Arguments& args, std::string_view option);

// The argument `distance` places after the option's first occurrence (1: right after it), whatever
// it is (it may start with "--"); none when the option is absent or too few arguments follow it.
std::optional<std::string> optionValue(const Arguments& args, std::string_view option, size_t distance = 1);

// optionValue read with the number rule (parseNumber: inf is a number); none when the value is
// missing, is not a number or is NaN, which no setting can take (a clamp would make it an extreme).
// The caller supplies the default.
std::optional<double> doubleOption(const Arguments& args, std::string_view option);

// doubleOption, but inf and nan count as "not a number": for values that would hang or corrupt
// the work (durations, deadlines, sizes, camera angles).
std::optional<double> finiteDoubleOption(const Arguments& args, std::string_view option, size_t distance = 1);

// A rectangle written "x,y,width,height". Empty pieces and pieces that are not finite numbers are
// dropped; exactly four remaining numbers make the rectangle, any other count gives none.
std::optional<Rect> parseRegion(std::string_view text);

// The value of "--region", read by parseRegion.
std::optional<Rect> regionOption(const Arguments& args);

}  // namespace tavix::cli
