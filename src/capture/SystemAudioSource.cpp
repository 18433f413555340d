/*
 * Opens system audio by walking the sound server step by step: it takes the shared connection,
 * reads the server's defaults, finds the monitor of the default sink, and opens a two-channel
 * record stream on that monitor under a fixed stream name. The first step that fails returns its
 * error unchanged, and the handlers are passed straight to the stream.
 */
#include "capture/SystemAudioSource.h"

#include "platform/audio/PulseConnection.h"

namespace tavix {
namespace {

constexpr int kChannels = 2;
const char* const kStreamName = "Tavix 系统声音";

}  // namespace

std::expected<std::unique_ptr<audio::RecordStream>, audio::AudioError> openSystemAudio(
    audio::RecordStream::BlockHandler onBlock, audio::RecordStream::LossHandler onLoss) {
    auto connection = audio::PulseConnection::shared();
    if (!connection) return std::unexpected(connection.error());
    auto defaults = (*connection)->defaults();
    if (!defaults) return std::unexpected(defaults.error());
    // An empty default sink name counts as having no default sink, and it is reported with an
    // error of this function's own.
    if (defaults->sinkName.empty()) return std::unexpected(audio::AudioError{"the sound server has no default sink"});
    auto monitor = (*connection)->monitorOf(defaults->sinkName);
    if (!monitor) return std::unexpected(monitor.error());
    return audio::RecordStream::open(*connection, *monitor, kChannels, kStreamName, std::move(onBlock),
                                     std::move(onLoss));
}

}  // namespace tavix
