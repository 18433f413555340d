// Whether this machine can run the compositor: decided once per process by building a headless
// PreviewRenderer (context, programs, cursor bitmap) and dropping it again.
// Thread: main thread. The probe leaves the calling thread's EGL binding as it found it, so a context the
// window system's scene graph made current there stays current (and none is left behind when there was
// none).
#pragma once

namespace tavix {

// Builds and drops a headless renderer now; the failure is logged under "render".
bool probeHeadlessRenderer();

// probeHeadlessRenderer's outcome, probed on the first call and kept for the life of the process.
bool headlessRendererAvailable();

}  // namespace tavix
