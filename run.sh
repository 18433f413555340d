#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tavix's main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
exec build/src/tavix "$@"
