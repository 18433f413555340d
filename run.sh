#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs Tavix's main job. Without arguments: makes
# sure the recording library holds a complete package with media (a realistic demo recording, made
# once, when it has none) and exports its newest such package to an MP4 file beside the packages,
# printing the export's report. With arguments: runs tavix with them. ./test.sh builds everything else.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavix
if [ $# -gt 0 ]; then
    exec build/src/tavix "$@"
fi
root=$(scripts/library-root)
newest=$(scripts/pick-demo-package "$root")
if [ -z "$newest" ]; then
    newest="$root/$(date +%Y%m%d-%H%M%S).recording"
    echo "正在制作演示录制包（20 秒 1920×1080 60fps，约需一分钟）…"
    if ! scripts/make-demo-package "$newest"; then
        echo "制作演示录制包失败：$newest"
        exit 1
    fi
    echo "演示录制包已写入 $newest"
    echo
fi
status=0
build/src/tavix --export "${newest%.recording}.mp4" --package "$newest" || status=$?
if [ "$status" -ne 0 ]; then
    echo "录制包：$newest"
fi
exit "$status"
