#include "render/ExportAudioStage.h"

#include "render/ExportDestination.h"

namespace tavix {

std::expected<void, ExportError> muxAudio(const RecordingProject&, const std::filesystem::path& silentVideo,
                                          const std::filesystem::path& destination, const ExportSettings&) {
    return moveOverDestination(silentVideo, destination);
}

}  // namespace tavix
