#include "support/OrdinaryUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavix::testing {

OrdinaryUserOrReason ordinaryUser() {
    if (::geteuid() != 0) return {std::nullopt, "only a test run as root can act as another user"};
    const struct group* users = ::getgrnam("users");
    if (!users) return {std::nullopt, "this system has no group \"users\""};
    return {OrdinaryUser{users->gr_gid}, ""};
}

std::string runAsOrdinaryUser(const OrdinaryUser& user, const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe(ends) != 0) return std::string("cannot act as the user: pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) return std::string("cannot act as the user: fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(ends[0]);
        const gid_t groups[] = {OrdinaryUser::kGroup, user.sharedGroup};
        std::string said;
        if (::setgroups(2, groups) != 0 ||
            ::setresgid(OrdinaryUser::kGroup, OrdinaryUser::kGroup, OrdinaryUser::kGroup) != 0 ||
            ::setresuid(OrdinaryUser::kUser, OrdinaryUser::kUser, OrdinaryUser::kUser) != 0)
            said = std::string("cannot act as the user: ") + std::strerror(errno);
        else
            said = work();
        for (size_t written = 0; written < said.size();) {
            const ssize_t n = ::write(ends[1], said.data() + written, said.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) said += "\n(the child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return said;
}

std::vector<std::string> ordinaryUserCommand(const OrdinaryUser& user) {
    return {"setpriv",
            "--reuid=" + std::to_string(OrdinaryUser::kUser),
            "--regid=" + std::to_string(OrdinaryUser::kGroup),
            "--groups=" + std::to_string(OrdinaryUser::kGroup) + "," + std::to_string(user.sharedGroup)};
}

}  // namespace tavix::testing
