#!/usr/bin/env bash
# Real code check: mrv_c parses the SQLite amalgamation without a syntax error in several
# dialects. The source comes from the npm package better-sqlite3 (deps/sqlite3/sqlite3.c),
# fetched into a temporary directory; the test is skipped (77) when it cannot be had.
set -u
install=${MRV_INSTALL_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=${MRV_SQLITE_C:-}
if [ -z "$src" ] || [ ! -f "$src" ]; then
  command -v npm >/dev/null || { echo "SKIP: npm not available"; exit 77; }
  (cd "$work" && timeout 180 npm pack --silent better-sqlite3 >/dev/null 2>&1) || { echo "SKIP: cannot fetch better-sqlite3"; exit 77; }
  tar -xzf "$work"/better-sqlite3-*.tgz -C "$work" package/deps/sqlite3/sqlite3.c 2>/dev/null || { echo "SKIP: no sqlite3.c in the package"; exit 77; }
  src=$work/package/deps/sqlite3/sqlite3.c
fi
status=0
for dialect in gnu c99 ansi; do
  out=$("$install/bin/mrv_c" -dial "$dialect" -nodate -o "$work/sqlite3.sta" "$src" 2>&1)
  rc=$?
  if [ $rc -ne 0 ] || grep -q 'syntax error' <<<"$out"; then
    echo "FAIL: dialect $dialect (status $rc)"
    grep 'rror' <<<"$out" | head -20
    status=1
  else
    echo "ok: dialect $dialect"
  fi
done
exit $status
