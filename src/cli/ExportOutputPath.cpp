/*
 * Turns the text after "--export" into a file path. A leading tilde segment is swapped for a home
 * folder found by homeOf. The result is then made absolute against the working directory.
 */
#include "cli/ExportOutputPath.h"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tavix::cli {
namespace {

// The home of the named user, or of this process's user for an empty name ($HOME first, as a shell does).
std::optional<std::string> homeOf(const std::string& user) {
    if (user.empty())
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no size limit, so 16384 bytes is used then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd record{};
    passwd* found = nullptr;
    const int status = user.empty() ? ::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found)
                                    : ::getpwnam_r(user.c_str(), &record, buffer.data(), buffer.size(), &found);
    // A nonzero status (such as a buffer too small for the entry) or an empty home folder counts
    // as no home.
    if (status != 0 || !found || !found->pw_dir || !*found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

std::filesystem::path exportOutputPath(const std::string& text) {
    std::string expanded = text;
    if (text.starts_with('~')) {
        const size_t slash = text.find('/');
        // For "~ann/out.mp4" the slash is at 4, so user is "ann" and the rest is "/out.mp4". A
        // bare "~" gives an empty user, meaning this process's user.
        const std::string user = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        // With no home found, the text stays as typed, so "~ann" becomes a relative folder named
        // "~ann".
        if (auto home = homeOf(user)) expanded = *home + (slash == std::string::npos ? "" : text.substr(slash));
    }
    std::error_code error;
    const auto absolute = std::filesystem::absolute(expanded, error);
    // If absolute fails, the expanded path is returned unchanged and may still be relative.
    return error ? std::filesystem::path(expanded) : absolute;
}

}  // namespace tavix::cli
