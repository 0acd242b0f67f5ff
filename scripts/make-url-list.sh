#!/bin/sh
# Regenerates data/url_list.dat, the compatible sites window's list: the site
# names of the installed downloader, one per line.
#   scripts/make-url-list.sh [downloader]   (default: yt-dlp)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-yt-dlp}
out="$here/data/url_list.dat"
tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
LC_ALL=C.UTF-8 "$tool" --list-extractors > "$tmp"
if [ ! -s "$tmp" ]; then
    echo "make-url-list: $tool listed no sites; $out left as it was" >&2
    exit 1
fi
mv "$tmp" "$out"
trap - EXIT
echo "make-url-list: $(wc -l < "$out") sites from $tool $("$tool" --version) written to $out"
