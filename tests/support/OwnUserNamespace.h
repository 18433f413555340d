// A user namespace of this process's own, with a mount namespace that belongs to it, for the cases that mount small
// disks (SmallDisk) where the process may not mount one itself: an ordinary user's, where the kernel lets users
// make namespaces (Debian's does; user.max_user_namespaces = 0, kernel.unprivileged_userns_clone = 0 or an
// AppArmor rule forbid it). The process stays the user and group it was (each mapped to itself) and gains the one
// right to mount there, on mounts no other process sees; the programs it starts are ordinary again.
// Thread: the main thread while it is the only one (the kernel refuses a threaded process), at the start of main.
#pragma once

#include <expected>
#include <optional>
#include <string>

namespace tavix::testing {

// Why the process could not enter one, which leaves it as it was.
std::expected<void, std::string> enterOwnUserNamespace();

// The option of a test program's main that has it enter one before its tests run (a fresh run of a case).
inline constexpr const char* kOwnUserNamespaceOption = "--tavix-own-user-namespace";
// From main, for that option: enters one and keeps the outcome.
void enterOwnUserNamespaceAsAsked();
// Whether this program was asked to: nothing when not, "" when it entered one, else why it could not.
std::optional<std::string> ownUserNamespaceAsked();

}  // namespace tavix::testing
