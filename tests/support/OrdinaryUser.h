// An ordinary user for tests that look at what a process without the superuser's rights can do: nobody
// (65534), in its own group nogroup (65534) and in the shared group "users". Tests run as root (CI does)
// act as this user in a fresh process; elsewhere they cannot, and are skipped with the reason (MissingRight.h).
// Thread: the test's main thread.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavix::testing {

struct OrdinaryUser {
    static constexpr uid_t kUser = 65534;   // nobody
    static constexpr gid_t kGroup = 65534;  // nogroup
    gid_t sharedGroup = 0;                  // "users"
};

// The user, or why tests cannot act as them here (this process is not root, or there is no group "users").
struct OrdinaryUserOrReason {
    std::optional<OrdinaryUser> user;
    std::string reason;
};
OrdinaryUserOrReason ordinaryUser();

// Runs the work registered under `work` (FreshProcessWork) in a fresh process of this test program that is the
// user from its start (real, effective and saved ids, groups nogroup and users), and gives what it returned; a
// text starting "cannot run" when it could not run as the user or ended badly.
std::string runAsOrdinaryUser(const OrdinaryUser& user, const std::string& work,
                              const std::vector<std::string>& arguments);

// The command line that runs a program as the user: the program and its arguments follow.
std::vector<std::string> ordinaryUserCommand(const OrdinaryUser& user);

}  // namespace tavix::testing
