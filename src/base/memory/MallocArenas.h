// Caps how many heaps (arenas) the C library's allocator keeps for the process's threads. By default it makes
// up to eight per processor core, each reserving 64 MB of address space as it comes: a windowed application
// with dozens of threads (the renderer's, the decoders', the sound's) reserves gigabytes it never uses, and
// under an address-space limit (ulimit -v) runs out long before its memory does. A few arenas serve an
// interface's threads, which mostly wait, just as well.
// Thread: call first thing in main, before any other thread exists.
#pragma once

namespace tavix::memory {

// The arenas an interactive process needs: threads beyond them share.
inline constexpr int kInterfaceMallocArenas = 8;

// At most `count` arenas from now on; false (and a log line) when the allocator refuses.
bool limitMallocArenas(int count);

}  // namespace tavix::memory
