/*
 * Caps the allocator's arenas through mallopt, which returns 1 on success; refusals are logged.
 */
#include "base/memory/MallocArenas.h"

#include "base/log/Log.h"

#include <malloc.h>

namespace tavix::memory {

bool limitMallocArenas(int count) {
    if (::mallopt(M_ARENA_MAX, count) == 1) return true;
    TAVIX_LOG("app", error, "the allocator keeps its own number of arenas (asked for %d)", count);
    return false;
}

}  // namespace tavix::memory
