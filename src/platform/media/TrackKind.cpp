/*
 * Names a kind for messages; any value but video gives "audio".
 */
#include "platform/media/TrackKind.h"

namespace tavix::media {

const char* trackKindName(TrackKind kind) { return kind == TrackKind::video ? "video" : "audio"; }

}  // namespace tavix::media
