#!/usr/bin/env bash
# Renders the PNG icons data/icons/<N>x<N>/zok-video-download.png from the
# scalable icon with rsvg-convert (Debian package librsvg2-bin). The PNGs are
# checked in, so the build needs no SVG renderer: run this after changing the
# SVG and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
svg=data/icons/scalable/zok-video-download.svg
for size in 16 24 32 48 64 128 256; do
  mkdir -p "data/icons/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" "$svg" -o "data/icons/${size}x${size}/zok-video-download.png"
done
