// Loading edit.json from a package folder (with the backup of a corrupt file, the setting aside of a refused
// one and an unreadable one left alone) and saving it.

#include "model/document/EditDocument.h"

#include "base/files/AtomicWrite.h"
#include "base/files/ChunkedFileReader.h"
#include "base/json/JsonRead.h"
#include "base/log/Log.h"
#include "base/text/Iso8601.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace tavix {
namespace {

// Moves `from` to `to` unless an entry of that name exists (its content is never replaced). A file system
// that cannot refuse to replace in the rename itself is asked first.
std::expected<void, std::string> moveWithoutReplacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    std::error_code error;
    if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found)
        return std::unexpected(std::make_error_code(std::errc::file_exists).message());
    std::filesystem::rename(from, to, error);
    if (error) return std::unexpected(error.message());
    return {};
}

// The refusal of the package's edit.json, with the file set aside under the backup name: where it went or
// why it stayed.
EditDocument::Refused setAside(const std::filesystem::path& package, EditDocument::Refused::Why why, std::string error,
                               uint64_t found = 0, uint64_t limit = 0) {
    EditDocument::Refused refused;
    refused.why = why;
    refused.error = std::move(error);
    refused.found = found;
    refused.limit = limit;
    const std::filesystem::path file = package / EditDocument::kFileName;
    const std::filesystem::path backup = package / EditDocument::backupName();
    if (std::expected<void, std::string> moved = moveWithoutReplacing(file, backup); moved) {
        refused.movedTo = backup;
        TAVIX_LOG("project", notice, "the refused %s is moved to %s", file.c_str(), backup.c_str());
    } else {
        refused.moveError = moved.error();
        TAVIX_LOG("project", error, "cannot move the refused %s aside to %s: %s", file.c_str(), backup.c_str(),
                  moved.error().c_str());
    }
    return refused;
}

// The refusal of an edit.json that cannot be read: it is left where it is.
EditDocument::Refused keptUnread(std::string error) {
    TAVIX_LOG("project", error, "edit.json cannot be read and stays as it is: %s", error.c_str());
    EditDocument::Refused refused;
    refused.why = EditDocument::Refused::Why::unreadable;
    refused.error = std::move(error);
    return refused;
}

EditDocument::Corrupt backUp(std::string error, const std::filesystem::path& package) {
    EditDocument::Corrupt corrupt{std::move(error), std::nullopt, std::nullopt};
    const std::filesystem::path file = package / EditDocument::kFileName;
    // Never over an earlier backup: copy_file without options fails when the name exists.
    const std::filesystem::path backup = package / EditDocument::backupName();
    std::error_code copyError;
    if (std::filesystem::copy_file(file, backup, copyError)) {
        corrupt.backup = backup;
    } else {
        corrupt.backupError = copyError.message();
        TAVIX_LOG("project", error, "cannot back up the unreadable %s to %s: %s", file.c_str(), backup.c_str(),
                  corrupt.backupError->c_str());
    }
    return corrupt;
}

// Removes the temporaries of edit.json saves that never got renamed into place (the process was killed while it
// wrote one): regular files named as the atomic write names them.
void removeLeftTemporaries(const std::filesystem::path& package) {
    const std::string prefix = "." + std::string(EditDocument::kFileName) + ".tmp-";
    std::error_code error;
    for (std::filesystem::directory_iterator entry(package, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code unseen;
        if (!name.starts_with(prefix) || entry->symlink_status(unseen).type() != std::filesystem::file_type::regular)
            continue;
        std::error_code removal;
        if (std::filesystem::remove(entry->path(), removal))
            TAVIX_LOG("project", notice, "removed %s, left by a save that did not finish", entry->path().c_str());
        else if (removal)
            TAVIX_LOG("project", error, "cannot remove %s: %s", entry->path().c_str(), removal.message().c_str());
    }
}

size_t waypointCount(const std::vector<EditDocument::Segment>& segments) {
    size_t count = 0;
    for (const EditDocument::Segment& segment : segments) count += segment.waypoints.size();
    return count;
}

}  // namespace

// "edit.json.corrupt-2026-12-14T03-31-00Z": the UTC stamp of now, with ':' replaced so that every file
// system accepts the name.
std::string EditDocument::backupName() {
    std::string stamp = text::formatIso8601(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::ranges::replace(stamp, ':', '-');
    return std::string(kFileName) + ".corrupt-" + stamp;
}

EditDocument::LoadResult EditDocument::load(const std::filesystem::path& package, const Limits& limits) {
    using Why = Refused::Why;
    removeLeftTemporaries(package);
    const std::filesystem::path file = package / kFileName;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return None{};
    // What cannot be read is no document that was refused: it stays where it is, for its owner to put right.
    if (error) return keptUnread("cannot look at " + file.string() + ": " + error.message());
    if (auto readable = files::ChunkedFileReader::open(file, 1); !readable) return keptUnread(readable.error());
    const uint64_t mostBytes = limits.fileBytes();
    const uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!error && bytes > mostBytes)
        return setAside(package, Why::tooLarge,
                        file.string() + " holds " + std::to_string(bytes) + " bytes, more than " +
                            std::to_string(mostBytes) + " a document may for this recording",
                        bytes, mostBytes);
    std::expected<std::string, std::string> text =
        files::readWholeFile(file, size_t(std::min<uint64_t>(mostBytes, files::kNoSizeLimit)));
    if (!text) return keptUnread(text.error());
    EditDocument document;
    try {
        document = decode(*text);
    } catch (const json::DecodeError& error) {
        return backUp(error.what(), package);
    }
    if (document.segments && document.segments->size() > limits.segments)
        return setAside(package, Why::tooManySegments,
                        file.string() + " holds " + std::to_string(document.segments->size()) +
                            " segments, more than " + std::to_string(limits.segments) + " for this recording",
                        document.segments->size(), limits.segments);
    const size_t waypoints = document.segments ? waypointCount(*document.segments) : 0;
    if (waypoints > limits.waypoints)
        return setAside(package, Why::tooManyWaypoints,
                        file.string() + " holds " + std::to_string(waypoints) + " waypoints, more than " +
                            std::to_string(limits.waypoints) + " for this recording",
                        waypoints, limits.waypoints);
    return Loaded{std::move(document)};
}

EditDocument::LoadResult EditDocument::load(const std::filesystem::path& package) { return load(package, Limits{}); }

std::expected<void, std::string> EditDocument::save(const EditDocument& document,
                                                    const std::filesystem::path& package) {
    std::expected<std::string, std::string> bytes = encode(document);
    if (!bytes) return std::unexpected(bytes.error());
    removeLeftTemporaries(package);
    return files::writeAtomically(package / kFileName, *bytes);
}

}  // namespace tavix
