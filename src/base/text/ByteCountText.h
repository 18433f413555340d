// A file size as a person reads it, in decimal units the way file managers count (1 KB = 1000
// bytes): "532 bytes", "12 KB", "4.8 MB", "1.25 GB". Numbers in the C locale.
// Thread: any. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace tavix::text {

// Whole kilobytes, one decimal for megabytes, two from gigabytes up; "0 KB" for nothing.
std::string fileSizeText(int64_t bytes);

}  // namespace tavix::text
