// A file size as a person reads it, in decimal units the way file managers count (1 KB = 1000
// bytes): "532 bytes", "12 KB", "4.8 MB", "1.25 GB". Numbers in the C locale.
// Thread: any. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace tavix::text {

// How the last digit shown is reached: to the nearest, or towards what the text must not overstate (down: room
// that is left, never more than there is; up: room that is needed, never less).
enum class SizeRounding { nearest, down, up };

// Whole kilobytes, one decimal for megabytes, two from gigabytes up; "0 KB" for nothing.
std::string fileSizeText(int64_t bytes, SizeRounding rounding = SizeRounding::nearest);

}  // namespace tavix::text
