#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test inside the test environment.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
jobs=$(nproc)
# A test that fails is run once more: a few recordings and sound checks depend on what else the machine does
# at that moment (the first failure stays in the log).
status=0
scripts/test-env ctest --test-dir build --output-on-failure -j "$jobs" --repeat until-pass:2 "$@" || status=$?
# A case that needs a right the user lacks is skipped (README.md says which): its reason is in the log.
skipped=$(scripts/skipped-cases build/Testing/Temporary/LastTest.log)
if [[ -n $skipped ]]; then
    echo
    echo "Skipped cases, with their reasons:"
    echo "$skipped"
fi
exit "$status"
