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

// Length (1 to 4) of the valid UTF-8 sequence that starts at byte `at`, or 0 when the bytes there
// are not valid UTF-8. `at` must be inside the text.
size_t validSequenceLength(std::string_view bytes, size_t at);

}  // namespace tavix::text
