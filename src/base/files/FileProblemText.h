// The user's words (Chinese) for why a file operation failed, from its errno code. The technical text
// (strerror, the path) belongs in the log.
// Thread: any. Pure.
#pragma once

#include <string>

namespace tavix::files {

// For example "磁盘空间不足" for ENOSPC; a general text with the code for the rare ones.
std::string fileProblemText(int errnoCode);

}  // namespace tavix::files
