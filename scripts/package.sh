#!/usr/bin/env bash
# Builds the Debian package dist/zok-video-download_<version>_<arch>.deb and
# its debug symbols (zok-video-download-dbgsym_<version>_<arch>.deb) from
# debian/ with dpkg-buildpackage: dh with CMake, the distribution's hardened
# build flags, no tests. The build runs in a copy of the tree under
# build-package/ (dpkg-buildpackage writes beside the source folder): the
# files git tracks, with their uncommitted edits, and new files not ignored.
# Then lists lintian's findings (pedantic and informational included) and
# fails on an error or a warning. The tools are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

tools=()
for tool in dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian; do
  command -v "${tool%%:*}" >/dev/null || tools+=("${tool#*:}")
done
if [ ${#tools[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${tools[@]}"
fi

name=zok-video-download
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
out=$PWD/build-package
src=$out/$name-$version

rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

# The caller's compiler cache, although debhelper gives the build its own HOME.
if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
  CCACHE_DIR=$(ccache -k cache_dir) && export CCACHE_DIR
fi
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
(cd "$src" && dpkg-buildpackage -us -uc -b)

deb=dist/${name}_${version}_${arch}.deb
mkdir -p dist
rm -f dist/"${name}"_*.deb dist/"${name}"-dbgsym_*.deb
cp "$out/${name}_${version}_${arch}.deb" "$out/${name}-dbgsym_${version}_${arch}.deb" dist/
lintian -i -I --pedantic --fail-on error,warning "$deb"
echo "built $deb"
