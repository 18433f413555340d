// Random (version 4) UUIDs for temporary file names.
// Thread: any.
#pragma once

#include <string>
#include <string_view>

namespace tavix::files {

// 36 characters, upper case, no braces: "3F2504E0-4F89-41D3-9A0C-0305E82C3301".
std::string newUuid();

// Whether the text has the form newUuid() gives (upper-case hexadecimal digits in groups of 8-4-4-4-12).
bool isUuidText(std::string_view text);

}  // namespace tavix::files
