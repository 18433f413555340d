#include "render/ExportAudioPremixAhead.h"

#include <utility>

namespace tavix {

AudioPremixAhead::AudioPremixAhead(ExportAudioJob job, double plannedVideoSeconds)
    : thread_([this, job = std::move(job), plannedVideoSeconds](std::stop_token stop) mutable {
          // The job's own cancel test is widened to include the jthread's stop request, which the
          // destructor sends. This lets premixAudio stop between blocks.
          job.cancelled = [&stop, cancelled = std::move(job.cancelled)] {
              return stop.stop_requested() || (cancelled && cancelled());
          };
          if (auto made = premixAudio(job, plannedVideoSeconds)) result_.emplace(std::move(*made));
      }) {}

std::optional<PremixedAudio> AudioPremixAhead::take() {
    // Joining first means the thread's write to result_ is complete and visible before it is moved
    // out.
    if (thread_.joinable()) thread_.join();
    return std::move(result_);
}

}  // namespace tavix
