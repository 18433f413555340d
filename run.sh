#!/usr/bin/env bash
# Installs what is missing, builds, and runs Tavix's main job. Without arguments: makes sure the
# recording library holds a package with media (a realistic demo recording, made once, when it has
# none) and exports its newest such package to an MP4 file beside the packages, printing the export's
# report. With arguments: runs tavix with them.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ $# -gt 0 ]; then
    exec build/src/tavix "$@"
fi
root=$(scripts/library-root)
newest=""
while IFS= read -r package; do
    if [ -f "$package/screen.mov" ]; then
        newest=$package
        break
    fi
done < <( (find "$root" -maxdepth 1 -name '*.recording' -type d 2>/dev/null || true) | sort -r)
if [ -z "$newest" ]; then
    newest="$root/$(date +%Y%m%d-%H%M%S).recording"
    echo "正在制作演示录制包（20 秒 1920×1080 60fps，约需一分钟）…"
    scripts/make-demo-package "$newest"
    echo "演示录制包已写入 $newest"
    echo
fi
exec build/src/tavix --export "${newest%.recording}.mp4" --package "$newest"
