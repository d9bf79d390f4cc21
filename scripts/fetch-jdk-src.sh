#!/usr/bin/env bash
# Prints the path of the JDK 17 sources (src.zip) used as real Java code by tests and benchmarks:
# MRV_JDK_SRC_ZIP when it names a file, else the src.zip of an installed openjdk-17-source, else
# that Debian package fetched with apt-get download, its src.zip kept in the user's cache outside
# the clone. Exit 77 when it cannot be had.
set -u
if [ -n "${MRV_JDK_SRC_ZIP:-}" ] && [ -f "$MRV_JDK_SRC_ZIP" ]; then echo "$MRV_JDK_SRC_ZIP"; exit 0; fi
installed=/usr/lib/jvm/openjdk-17/lib/src.zip
if [ -f "$installed" ]; then echo "$installed"; exit 0; fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
dest=$cache/openjdk-17-src.zip
if [ -s "$dest" ]; then echo "$dest"; exit 0; fi
command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || { echo "apt-get not available" >&2; exit 77; }
mkdir -p "$cache" || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && timeout 300 apt-get download openjdk-17-source >/dev/null 2>&1) || { echo "cannot fetch openjdk-17-source" >&2; exit 77; }
dpkg-deb -x "$work"/openjdk-17-source_*.deb "$work/deb" 2>/dev/null || { echo "cannot unpack openjdk-17-source" >&2; exit 77; }
zip=$work/deb$installed
[ -f "$zip" ] || { echo "no src.zip in openjdk-17-source" >&2; exit 77; }
# Rename into place so that a concurrent reader never sees half a file.
mv "$zip" "$dest.$$" && mv -f "$dest.$$" "$dest" || exit 77
echo "$dest"
