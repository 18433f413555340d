// A user namespace of this process's own, with a mount namespace that belongs to it, for a case that needs a
// right an ordinary user lacks outside it: an ordinary user's process may make one where the kernel lets users
// make namespaces (Debian's does; user.max_user_namespaces = 0, kernel.unprivileged_userns_clone = 0 or an
// AppArmor rule forbid it). In it the process either
// - stays the user and group it was (each mapped to itself) and gains the one right to mount, on mounts no other
//   process sees: small disks (SmallDisk); or
// - becomes the namespace's root (the user and group mapped to 0) with its rights over the user's own files: to
//   write one that is read-only, say (TAVIX_AS_ROOT_OR_ROOT_OF_OWN_USER_NAMESPACE). Other users' files stay as
//   closed to it as to the user, and it cannot give a file to another user.
// The programs it starts keep the namespace but none of those rights.
// Thread: the main thread while it is the only one (the kernel refuses a threaded process), at the start of main.
#pragma once

#include <expected>
#include <optional>
#include <string>

namespace tavix::testing {

enum class NamespaceUser { same, root };

// Why the process could not enter one; it may then be in one without the rights asked for.
std::expected<void, std::string> enterOwnUserNamespace(NamespaceUser user);

// The options of a test program's main that have it enter one before its tests run (a fresh run of a case).
inline constexpr const char* kOwnUserNamespaceOption = "--tavix-own-user-namespace";
inline constexpr const char* kOwnUserNamespaceAsRootOption = "--tavix-own-user-namespace-as-root";
// From main, for those options: enters one and keeps the outcome.
void enterOwnUserNamespaceAsAsked(NamespaceUser user);
// Whether this program was asked to: nothing when not, "" when it entered one, else why it could not.
std::optional<std::string> ownUserNamespaceAsked();

// For TAVIX_AS_ROOT_OR_ROOT_OF_OWN_USER_NAMESPACE: false where the process is root (the case goes on); true when
// the case was run afresh as the root of a user namespace of its own, its result taken for this one's, or was
// skipped there for `need` where the kernel gives the user none.
bool runCaseAsRootOfOwnUserNamespace(const std::string& need);

}  // namespace tavix::testing

// The first line of a case that needs root's rights over files of the user only; `need` says which, for the skip.
#define TAVIX_AS_ROOT_OR_ROOT_OF_OWN_USER_NAMESPACE(need) \
    if (::tavix::testing::runCaseAsRootOfOwnUserNamespace(need)) return
