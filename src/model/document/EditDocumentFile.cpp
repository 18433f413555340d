// Loading edit.json from a package folder (with the backup of a corrupt file) and saving it.

#include "model/document/EditDocument.h"

#include "base/files/AtomicWrite.h"
#include "base/json/JsonRead.h"
#include "base/log/Log.h"
#include "base/text/Iso8601.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tavix {
namespace {

// "edit.json.corrupt-2026-12-14T03-31-00Z": the UTC stamp of now, with ':' replaced so that every file
// system accepts the name.
std::filesystem::path backupName() {
    std::string stamp = text::formatIso8601(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::ranges::replace(stamp, ':', '-');
    return std::string(EditDocument::kFileName) + ".corrupt-" + stamp;
}

}  // namespace

EditDocument::LoadResult EditDocument::load(const std::filesystem::path& package) {
    const std::filesystem::path file = package / kFileName;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) return None{};
    if (error) return Refused{Refused::Why::unreadable, "cannot look at " + file.string() + ": " + error.message()};
    const uintmax_t bytes = std::filesystem::file_size(file, error);
    if (!error && bytes > kMaxFileBytes)
        return Refused{Refused::Why::tooLarge,
                       file.string() + " holds " + std::to_string(bytes) + " bytes, more than a document may",
                       uint64_t(bytes)};
    std::expected<std::string, std::string> text = files::readWholeFile(file, kMaxFileBytes);
    if (!text) return Refused{Refused::Why::unreadable, text.error()};
    EditDocument document;
    try {
        document = decode(*text);
    } catch (const json::DecodeError& error) {
        Corrupt corrupt{error.what(), std::nullopt, std::nullopt};
        // Never over an earlier backup: copy_file without options fails when the name exists.
        const std::filesystem::path backup = package / backupName();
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
    if (document.segments && document.segments->size() > kMaxSegments)
        return Refused{Refused::Why::tooManySegments,
                       file.string() + " holds " + std::to_string(document.segments->size()) + " segments",
                       document.segments->size()};
    size_t waypoints = 0;
    if (document.segments)
        for (const Segment& segment : *document.segments) waypoints += segment.waypoints.size();
    if (waypoints > kMaxWaypoints)
        return Refused{Refused::Why::tooManyWaypoints,
                       file.string() + " holds " + std::to_string(waypoints) + " waypoints", waypoints};
    return Loaded{std::move(document)};
}

std::expected<void, std::string> EditDocument::save(const EditDocument& document,
                                                    const std::filesystem::path& package) {
    std::expected<std::string, std::string> bytes = encode(document);
    if (!bytes) return std::unexpected(bytes.error());
    return files::writeAtomically(package / kFileName, *bytes);
}

}  // namespace tavix
