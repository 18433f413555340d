// The per-user private temporary folder (what the platform calls the user's temporary directory).
// Thread: any.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tavix::files {

// $TMPDIR when set and a folder; otherwise /tmp/tavix-<uid> made by ensurePrivateFolder. An error
// text when no safe folder can be had.
std::expected<std::filesystem::path, std::string> userTemporaryFolder();

// Creates `folder` with mode 0700 when missing, then checks it: it must be a real folder (not a
// link) owned by this user and closed to others; otherwise an error text and nothing is changed.
std::expected<std::filesystem::path, std::string> ensurePrivateFolder(const std::filesystem::path& folder);

}  // namespace tavix::files
