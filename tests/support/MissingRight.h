// A case that needs a right this process lacks and cannot run without it: the superuser's (to give files to
// other users, to write a file that is read-only to its owner, to act as another user), or the right to mount a
// small disk where the kernel gives the user no namespace of its own (SmallDisk). Where the tests run as an
// ordinary user it is skipped with the reason, which CTest lists as skipped; in CI (CI=true), which runs the tests
// as root so that every case runs, it fails with the reason instead.
// Thread: the test's main thread.
#pragma once

#include <string>

namespace tavix::testing {

// `file` and `line`: where the case asks for the right.
void skipForWantOfRight(const std::string& reason, const char* file, int line);

}  // namespace tavix::testing

// The first line of such a case: TAVIX_NEEDS_RIGHT(::geteuid() == 0, "only the superuser may write a read-only file");
#define TAVIX_NEEDS_RIGHT(held, reason) \
    if (!(held)) return ::tavix::testing::skipForWantOfRight(reason, __FILE__, __LINE__)
