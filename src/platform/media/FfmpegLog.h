// Routes FFmpeg's own messages into the Tavix log (category "media"): warnings and errors only,
// so encoders do not print their statistics on every file.
// Thread: any; installing is idempotent and happens when the first media object is made.
#pragma once

namespace tavix::media {

void installFfmpegLog();

}  // namespace tavix::media
