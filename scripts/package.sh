#!/usr/bin/env bash
# Builds the Debian package dist/zok-video-download_<version>_<arch>.deb: a
# release build installed into a staging folder under /usr, with the
# dependencies the program's libraries need plus the downloader, ffmpeg and
# the fonts. Then checks the package with lintian (errors fail the script) and
# the desktop entry with desktop-file-validate; both are installed when
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

tools=()
command -v lintian >/dev/null || tools+=(lintian)
command -v desktop-file-validate >/dev/null || tools+=(desktop-file-utils)
command -v dpkg-shlibdeps >/dev/null || tools+=(dpkg-dev)
if [ ${#tools[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${tools[@]}"
fi

name=zok-video-download
version=$(sed -n 's/^project(ZokVideoDownload VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
build=build-package
# The staging folder sits where dpkg-shlibdeps expects a package's files.
stage=$PWD/$build/debian/$name
deb=dist/${name}_${version}_${arch}.deb

# The distribution's hardening flags.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZOK_SANITIZE=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j"$(nproc)" --target "$name"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --strip

doc=$stage/usr/share/doc/$name
mkdir -p "$doc"
gzip -9n "$stage/usr/share/man/man1/$name.1"
cat > "$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $name
Comment: A desktop front end for the yt-dlp video downloader.

Files: *
Copyright: 2026 The ZOK Video Download App developers
License: permissive
 Permission is granted to use, copy, modify and distribute this software
 with or without fee, provided this notice is kept. The software is provided
 "as is", without warranty of any kind.
COPYRIGHT
gzip -9n > "$doc/changelog.gz" <<CHANGELOG
$name ($version) unstable; urgency=medium

  * Release $version.

 -- ZOK Video Download App developers <packages@zok-video-download.example>  $(date -R -d @"${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}")
CHANGELOG

# Library dependencies as the shared libraries' packages state them.
mkdir -p "$stage/DEBIAN"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" > "$build/debian/control"
libdeps=$(cd "$build" && dpkg-shlibdeps -O "debian/$name/usr/bin/$name" | sed -n 's/^shlibs:Depends=//p')

cat > "$stage/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: ZOK Video Download App developers <packages@zok-video-download.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $libdeps, qt6-qpa-plugins, yt-dlp, ffmpeg, xdg-utils, fonts-liberation, fonts-dejavu-core
Section: video
Priority: optional
Description: desktop front end for the yt-dlp video downloader
 Paste the address of a video page and press ENTER: the application runs
 yt-dlp and shows a live download panel with the title, percentage,
 progress bar, expected completion and save location. It also keeps a
 download queue, a download history and a list of compatible sites.
CONTROL
(cd "$stage" && find usr -type f -exec md5sum {} + | sort -k2 > DEBIAN/md5sums)

mkdir -p dist
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb"
desktop-file-validate "$stage/usr/share/applications/$name.desktop"
lintian --fail-on error "$deb"
echo "built $deb"
