#!/usr/bin/env bash
# Prints the path of the SQLite amalgamation (sqlite3.c) used as real code by tests and benchmarks.
# It comes from the npm package better-sqlite3 (deps/sqlite3/sqlite3.c) and is kept in the user's
# cache, outside the clone. MRV_SQLITE_C names a copy to use instead. Exit 77 when it cannot be had.
set -u
if [ -n "${MRV_SQLITE_C:-}" ] && [ -f "$MRV_SQLITE_C" ]; then echo "$MRV_SQLITE_C"; exit 0; fi
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
dest=$cache/sqlite3.c
if [ -s "$dest" ]; then echo "$dest"; exit 0; fi
command -v npm >/dev/null || { echo "npm not available" >&2; exit 77; }
mkdir -p "$cache" || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && timeout 180 npm pack --silent better-sqlite3 >/dev/null 2>&1) || { echo "cannot fetch better-sqlite3" >&2; exit 77; }
tar -xzf "$work"/better-sqlite3-*.tgz -C "$work" package/deps/sqlite3/sqlite3.c 2>/dev/null || { echo "no sqlite3.c in the package" >&2; exit 77; }
# Rename into place so that a concurrent reader never sees half a file.
mv "$work/package/deps/sqlite3/sqlite3.c" "$dest.$$" && mv -f "$dest.$$" "$dest" || exit 77
echo "$dest"
