// The export's last stage: gives the finished video its sound and puts the result at the
// destination. This build has no audio mix yet, so the silent video itself becomes the destination
// (renamed over it); the mix of system audio and microphone takes this place.
// Thread: the export's thread.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "render/ExportError.h"

#include <expected>
#include <filesystem>

namespace tavix {

// silentVideo is the finished hidden video file beside destination; on success it has become the
// destination. On failure the caller removes it and the destination is as it was.
std::expected<void, ExportError> muxAudio(const RecordingProject& project, const std::filesystem::path& silentVideo,
                                          const std::filesystem::path& destination, const ExportSettings& settings);

}  // namespace tavix
