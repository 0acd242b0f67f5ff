#!/usr/bin/env bash
# Checks that the C++ files changed between BASE and the working tree
# (untracked new files included) are formatted as .clang-format says.
#
#   scripts/check-format.sh [BASE | --all]
#
# BASE defaults to the merge-base with the branch main; without a main branch,
# or with --all, every tracked C++ file is checked (CI does: on a checkout of
# main itself nothing would count as changed). Exits 1 with the
# list of unformatted files and their differences; scripts/format.sh, or
# clang-format -i on the files listed, mends them.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format not found (Debian package clang-format)" >&2
  exit 2
fi
# Other versions break some lines differently: the style is tuned for 14.
version=$("$formatter" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
[ "$version" = 14 ] || echo "check-format: warning: clang-format $version, the style is set for 14" >&2

cxx=('*.cpp' '*.h' '*.hpp' '*.cc')
files=()
all=false
if [ "${1:-}" = --all ]; then
  all=true
  shift
fi
if ! $all && { [ $# -gt 0 ] || git rev-parse --verify -q main^{commit} >/dev/null; }; then
  if [ $# -gt 0 ]; then
    base=$(git rev-parse --verify "$1^{commit}")
  else
    base=$(git merge-base main HEAD)
  fi
  mapfile -t files < <({
    git diff --name-only --diff-filter=d "$base" -- "${cxx[@]}"
    git ls-files --others --exclude-standard -- "${cxx[@]}"
  } | sort -u)
  what="changed since $(git rev-parse --short "$base")"
else
  mapfile -t files < <(git ls-files -- "${cxx[@]}")
  what="tracked"
fi

bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  "$formatter" --style=file "$f" | cmp -s - "$f" || bad+=("$f")
done

if [ ${#bad[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} C++ files $what, all formatted"
  exit 0
fi
echo "check-format: ${#bad[@]} of ${#files[@]} C++ files $what are not formatted:"
printf '  %s\n' "${bad[@]}"
echo
shown=0
for f in "${bad[@]}"; do
  [ "$shown" -lt 200 ] || { echo "(more differences left out)"; break; }
  d=$("$formatter" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true)
  printf '%s\n' "$d" | head -n $((200 - shown))
  shown=$((shown + $(printf '%s\n' "$d" | wc -l)))
done
echo
echo "Mend them with: scripts/format.sh   (or: $(basename "$formatter") -i <files above>)"
exit 1
