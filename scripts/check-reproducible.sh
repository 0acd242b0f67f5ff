#!/usr/bin/env bash
# Builds the Debian package of one commit (default HEAD) twice, in two
# folders of different names and depths, the second build starting at least
# GAP seconds (default 60) after the first ended, each without the compiler
# cache, and compares the packages byte for byte. Both builds take their
# dates from debian/changelog (SOURCE_DATE_EPOCH, set by dpkg-buildpackage).
# Exits 0 when every package is identical. Slow (two full builds): run by
# hand, not in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
gap=${GAP:-60}
name=zok-video-download
work=$(mktemp -d /tmp/zok-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

version=$(git show "$commit:debian/changelog" | sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p')
dirs=("$work/a/$name-$version" "$work/second-build/with/a/longer/path/$name-$version")
for i in 0 1; do
  [ "$i" -eq 0 ] || sleep "$gap"
  mkdir -p "${dirs[$i]}"
  git archive "$commit" | tar -x -C "${dirs[$i]}"
  echo "build $((i + 1)) in ${dirs[$i]}, $(date -u +%FT%TZ)"
  (cd "${dirs[$i]}" && CCACHE_DISABLE=1 DEB_BUILD_OPTIONS="parallel=$(nproc)" \
     dpkg-buildpackage -us -uc -b >"$work/build-$i.log" 2>&1) ||
    { tail -40 "$work/build-$i.log"; exit 1; }
done

status=0
count=0
for first in "$(dirname "${dirs[0]}")"/*.deb; do
  [ -e "$first" ] || continue
  second="$(dirname "${dirs[1]}")/$(basename "$first")"
  count=$((count + 1))
  if cmp "$first" "$second"; then
    echo "identical: $(basename "$first") ($(sha256sum <"$first" | cut -c1-16))"
  else
    echo "DIFFERENT: $(basename "$first")"
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "no package was built" >&2; exit 1; }
exit "$status"
