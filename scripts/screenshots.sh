#!/usr/bin/env bash
# Takes the README's pictures again: builds the screenshot tool and runs it
# on a private virtual display; it writes the PNG files into docs/ (or the
# folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
out=${1:-docs}
dir=${BUILD_DIR:-build}
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" -j"$(nproc)" --target zok-screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$dir/tools/zok-screenshots" "$out"
