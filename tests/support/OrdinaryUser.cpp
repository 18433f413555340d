/*
 * Finds the ordinary user's shared group when this process is root, and runs a registered work, or
 * builds a setpriv command, as that user.
 */
#include "support/OrdinaryUser.h"

#include "support/FreshProcess.h"

#include <grp.h>
#include <unistd.h>

namespace tavix::testing {

OrdinaryUserOrReason ordinaryUser() {
    // Checked before the group is looked up, so a run that is not root gets the reason about root.
    if (::geteuid() != 0) return {std::nullopt, "only a test run as root can act as another user"};
    const struct group* users = ::getgrnam("users");
    if (!users) return {std::nullopt, "this system has no group \"users\""};
    return {OrdinaryUser{users->gr_gid}, ""};
}

std::string runAsOrdinaryUser(const OrdinaryUser& user, const std::string& work,
                              const std::vector<std::string>& arguments) {
    const ProcessIds ids{OrdinaryUser::kUser, OrdinaryUser::kGroup, {OrdinaryUser::kGroup, user.sharedGroup}};
    return runWork(work, arguments, {.as = ids});
}

std::vector<std::string> ordinaryUserCommand(const OrdinaryUser& user) {
    // setpriv sets the real and effective ids and replaces the supplementary groups with exactly
    // these two.
    return {"setpriv", "--reuid=" + std::to_string(OrdinaryUser::kUser),
            "--regid=" + std::to_string(OrdinaryUser::kGroup),
            "--groups=" + std::to_string(OrdinaryUser::kGroup) + "," + std::to_string(user.sharedGroup)};
}

}  // namespace tavix::testing
