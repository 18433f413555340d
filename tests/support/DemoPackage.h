// The demo package of a test program: scripts/make-demo-package's small real recording (320x180, 2 s,
// screen.mov with system audio, mic.m4a, events), made once on first use in a scratch folder that is
// removed when the program ends. Tests read it and never change it.
#pragma once

#include <filesystem>

namespace tavix::testing {

const std::filesystem::path& demoPackage();

}  // namespace tavix::testing
