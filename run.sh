#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tavix's main job. Without arguments: makes sure the
# recording library holds a package (a demo package with synthetic events when it is empty) and
# prints the effect report of its newest package. With arguments: runs tavix with them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ $# -gt 0 ]; then
    exec build/src/tavix "$@"
fi
root=$(scripts/library-root)
newest=$( (find "$root" -maxdepth 1 -name '*.recording' -type d 2>/dev/null || true) | sort -r | head -n 1)
if [ -z "$newest" ]; then
    newest="$root/$(date +%Y%m%d-%H%M%S).recording"
    scripts/make-demo-package "$newest" --events-only
    echo "演示录制包已写入 $newest（合成事件，暂无媒体）"
fi
exec build/src/tavix --dump-effects --package "$newest"
