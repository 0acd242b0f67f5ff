#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its build and its tests need.
# Runs apt-get directly as root, through sudo otherwise; skips the step when
# everything is already installed.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  yt-dlp ffmpeg gpgv gnupg
  fonts-liberation fonts-dejavu-core
  xvfb xauth libxtst6 openbox
  dbus-daemon at-spi2-core python3-pyatspi dunst
  appstream desktop-file-utils librsvg2-bin iproute2
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
