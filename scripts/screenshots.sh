#!/usr/bin/env bash
# Takes the README's pictures again, in one command: installs what is missing,
# builds the screenshot tool and runs it on a private virtual display with a
# window manager; it writes the PNG files into docs/ (or the folder given as
# $1).
#
# The pictures show what a user sees, not the test set-up: the tool runs in
# private user, mount and network namespaces (unshare, util-linux) where
# /home is a scratch tmpfs holding /home/alex, a private hosts file maps
# videos.example.org to a documentation address (203.0.113.10) on the
# namespace's own loopback device, and the download comes from a server on
# port 80 of that address. The namespace has no other network device, so
# nothing leaves it; the machine's /home and /etc/hosts are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
out=$(realpath -m "${1:-docs}")
dir=${BUILD_DIR:-build}
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" -j"$(nproc)" --target zok-screenshots
mkdir -p "$out"
tool=$(realpath "$dir/tools/zok-screenshots")

site=videos.example.org
address=203.0.113.10
# A made-up user; another one when the checkout lies in a real home of that name.
user=alex
case "$PWD/ $out/" in */home/alex/*) user=sam ;; esac

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '127.0.0.1\tlocalhost\n::1\tlocalhost\n%s\t%s\n' "$address" "$site" > "$scratch/hosts"
mkdir "$scratch/oldhome"

# Run inside the namespaces, as their root.
cat > "$scratch/inside.sh" <<INSIDE
set -eu
PATH=\$PATH:/usr/sbin:/sbin
ip link set lo up
ip addr add $address/32 dev lo
mount --bind "$scratch/hosts" /etc/hosts
# A scratch /home with the made-up user's home; the machine's other homes stay
# reachable, for a checkout that lies in one of them.
mount --rbind /home "$scratch/oldhome"
mount -t tmpfs -o mode=0755 tmpfs /home
for old in "$scratch"/oldhome/*; do
  [ -d "\$old" ] && [ "\${old##*/}" != "$user" ] || continue
  mkdir "/home/\${old##*/}"
  mount --rbind "\$old" "/home/\${old##*/}"
done
mkdir /home/$user
cd /home/$user
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  openbox --sm-disable & wm=\$!
  sleep 2
  "\$0" "\$@"; rc=\$?
  kill \$wm; wait \$wm
  exit \$rc' "$tool" "$out" /home/$user $site $address
INSIDE
unshare -rmn --kill-child sh "$scratch/inside.sh"
