// Access control lists of test files, set and read with the system's own tools (setfacl and getfacl of the
// "acl" package), so that what the tests compare is what a user would see.
// Thread: the test's main thread.
#pragma once

#include <filesystem>
#include <string>

namespace tavix::testing {

// Runs "setfacl <options> <file>" (for example "-m u:daemon:rw", or "-d -m u:daemon:rw" for a folder's
// default list); a failure fails the test.
void setAccessList(const std::filesystem::path& file, const std::string& options);

// What getfacl shows of the file (numeric ids, without the header, with effective rights where a mask
// limits them), for example "user::rw-\nuser:1:rw-\ngroup::r--\nmask::rw-\nother::---\n"; "" when it
// cannot be read.
std::string accessListOf(const std::filesystem::path& file);

}  // namespace tavix::testing
