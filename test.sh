#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside the test environment.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
jobs=$(nproc)
scripts/test-env ctest --test-dir build --output-on-failure -j "$jobs" "$@"
