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
    std::expected<std::string, std::string> text = files::readWholeFile(file);
    if (!text) return None{};
    try {
        return Loaded{decode(*text)};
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
}

std::expected<void, std::string> EditDocument::save(const EditDocument& document,
                                                    const std::filesystem::path& package) {
    std::expected<std::string, std::string> bytes = encode(document);
    if (!bytes) return std::unexpected(bytes.error());
    return files::writeAtomically(package / kFileName, *bytes);
}

}  // namespace tavix
