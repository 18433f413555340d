// Where system audio is recorded from: the monitor of the sound server's default sink (what the
// speakers play), as a corked stereo record stream.
// Thread: any but the sound server's loop; onBlock and onLoss run on that loop (see RecordStream).
#pragma once

#include "platform/audio/RecordStream.h"

#include <expected>
#include <memory>

namespace tavix {

// Fails with the reason when there is no sound server, no default sink or no monitor of it.
std::expected<std::unique_ptr<audio::RecordStream>, audio::AudioError> openSystemAudio(
    audio::RecordStream::BlockHandler onBlock, audio::RecordStream::LossHandler onLoss);

}  // namespace tavix
