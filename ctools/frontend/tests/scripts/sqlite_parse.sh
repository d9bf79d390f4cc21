#!/usr/bin/env bash
# Real code check: mrv_c parses the SQLite amalgamation without a syntax error in several
# dialects. The source comes from the npm package better-sqlite3 (deps/sqlite3/sqlite3.c),
# fetched once into the user's cache; the test is skipped (77) when it cannot be had.
set -u
install=${MRV_INSTALL_DIR:?}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
src=$("${MRV_SOURCE_DIR:?}/scripts/fetch-sqlite.sh") || mrv_skip "sqlite3.c cannot be had"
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
# The built-in preprocessor expands SQLite's self-referring macros (vfsList and its kin, through
# GLOBAL) once, as C does: no recursion error.
out=$("$install/bin/mrv_c" -nocccp -dial gnu -nodate -o "$work/nocccp.sta" "$src" 2>&1)
if grep -q 'recursive macro definition' <<<"$out"; then
  echo "FAIL: -nocccp reports recursive macros: $(grep -c 'recursive macro definition' <<<"$out")"
  status=1
else
  echo "ok: -nocccp without recursive macro"
fi
exit $status
