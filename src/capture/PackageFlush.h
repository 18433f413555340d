// The recorded files of a stopped recording pushed to the disk before its final meta.json is written: a power loss
// (or a disk pulled out) after the stop then leaves either the meta.json of the start, which says the recording was
// cut short, or a complete one over movies that hold all it claims, never a complete one over shorter movies.
// Thread: any (the session's worker, once the recorders have closed their files); blocks while the disk writes,
// however long that takes.
#pragma once

namespace tavix {

// fsyncs screen.mov, mic.m4a, camera.mov and events.jsonl of the package folder open as folderFd, those that are
// there. A file the disk cannot take is logged; what meta.json claims is read from the files as they are.
void flushRecordedFiles(int folderFd);

}  // namespace tavix
