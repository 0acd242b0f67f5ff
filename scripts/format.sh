#!/usr/bin/env bash
# Formats every tracked C++ file in place as .clang-format says (clang-format
# 14, Debian package clang-format). scripts/check-format.sh checks the same.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "format: clang-format not found (Debian package clang-format)" >&2
  exit 2
fi
git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' | xargs -0 -r "$formatter" --style=file -i
