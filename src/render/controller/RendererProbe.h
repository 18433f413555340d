// Whether this machine can run the compositor: decided once per process by building a headless
// PreviewRenderer (context, programs, cursor bitmap) and dropping it again.
// Thread: main thread. The renderer is built on a thread of its own, so the calling thread's binding (a
// context the window's scene graph made current there) is never touched.
#pragma once

namespace tavix {

// Builds and drops a headless renderer now; the failure is logged under "render".
bool probeHeadlessRenderer();

// probeHeadlessRenderer's outcome, probed on the first call and kept for the life of the process.
bool headlessRendererAvailable();

}  // namespace tavix
