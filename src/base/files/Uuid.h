// Random (version 4) UUIDs for temporary file names.
// Thread: any.
#pragma once

#include <string>

namespace tavix::files {

// 36 characters, upper case, no braces: "3F2504E0-4F89-41D3-9A0C-0305E82C3301".
std::string newUuid();

}  // namespace tavix::files
