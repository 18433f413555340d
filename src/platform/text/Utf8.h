// UTF-8 checks for text that comes from files and other programs.
// Thread: any. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace tavix::text {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The same text with every invalid sequence replaced by U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

}  // namespace tavix::text
