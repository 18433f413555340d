// The file an export writes, and the hidden temporary files it writes first beside it. The
// destination itself is only ever replaced by a rename of a finished file, so an export that fails
// or is cancelled leaves whatever was there before untouched; and only a regular file, or a new name,
// outside every recording package is ever replaced. Below, "the destination" of the temporaries and
// of the rename is the file checkDestination gives (beside the file a link leads to).
// Thread: any. Path work apart from the file-system queries named below.
#pragma once

#include "base/files/HeldTemporaryFile.h"
#include "render/ExportError.h"

#include <expected>
#include <filesystem>
#include <string_view>

namespace tavix {

// The export's hidden temporaries beside the destination: prefix + a UUID + "." + extension.
inline constexpr std::string_view kVideoTemporaryPrefix = ".tavix-video-";  // the video pass's movie, .mp4 or .mov
inline constexpr std::string_view kAudioTemporaryPrefix = ".tavix-audio-";  // the sound's pre-mix, .m4a
inline constexpr std::string_view kAudioTemporaryExtension = "m4a";
inline constexpr std::string_view kMuxTemporaryPrefix = ".tavix-mux-";  // the finished file before its rename

// The file an export to `destination` writes: the destination itself, or, where it is a symbolic link,
// the file the link leads to (the link stays a link; the file is replaced in its own folder). Refuses,
// with the message shown to the user and nothing touched:
//   - a destination that is, or leads to, something that is not a regular file: a folder, a device, a
//     FIFO or a socket (a rename would put the video in its place), or a chain of links without an end;
//   - any place inside a recording package: the exported one (its files, also under another name through
//     a hard link, and new names in it) and every other folder named "*.recording" on the way up, by the
//     path as given or as its links resolve;
//   - a file whose folder does not exist (the message names it);
//   - a file the user may not write (the rename would bypass that; the message says why: their own
//     read-only file, another user's file, a file marked unchangeable), or a folder the user may not make
//     files in (the messages name them);
//   - another user's file in a folder with the sticky bit (as /tmp has), where only its owner may replace it.
std::expected<std::filesystem::path, ExportError> checkDestination(const std::filesystem::path& destination,
                                                                   const std::filesystem::path& package);

// A new hidden file beside the destination, prefix + a UUID + "." + extension (for example
// ".tavix-video-3F2504E0-4F89-41D3-9A0C-0305E82C3301.mp4"), held by this export until the object goes
// away and then removed, unless it was renamed on (keep()). Fails with writerFailed when the folder
// takes no new file.
std::expected<files::HeldTemporaryFile, ExportError> makeExportTemporary(const std::filesystem::path& destination,
                                                                         std::string_view prefix,
                                                                         std::string_view extension);

// Removes the export temporaries beside the destination that no running export holds: what an
// export killed outright left there. Only names of the exact form above count; a user's own file whose
// name merely begins with ".tavix-" stays.
void sweepAbandonedExportTemporaries(const std::filesystem::path& destination);

// Renames the finished file over the checked destination (checkDestination's file), in one step: readers
// see the old or the new file. A file replaced hands on to the new one its owner and group, as far as this
// process may give them (files::handOnOwnership: the superuser keeps both, an ordinary user keeps a group
// they are in), and its access (files::handedOnAccess: its access list and its permission bits, rwx of owner,
// group and others, and set-group-ID where the process may set it; not set-user-ID or sticky). The new file
// never gives anyone more than the replaced one did: a group not kept gets no more than the others had, and
// access that cannot be handed on leaves it to its owner alone. replacedOwnerNoteFor says beforehand what is
// not kept. Refuses, touching nothing, when something that is not a regular file has taken the destination's
// place since it was checked, or the file there may no longer be written.
std::expected<void, ExportError> moveOverDestination(const std::filesystem::path& finished,
                                                     const std::filesystem::path& destination);

}  // namespace tavix
