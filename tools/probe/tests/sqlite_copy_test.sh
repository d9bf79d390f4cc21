#!/usr/bin/env bash
# mvprobe over the SQLite amalgamation with the shipped hooks: status 0, the copy compiles
# (gcc -fsyntax-only), and every function that ctags finds has an entry probe of its name.
# Skips (77) without the amalgamation or gcc; the probe names are checked when ctags is there.
source "$(dirname "$0")/common.sh"
command -v gcc >/dev/null || mrv_skip "no gcc"
src=$("${MRV_SOURCE_DIR:?}/scripts/fetch-sqlite.sh") || mrv_skip "sqlite3.c cannot be had"
cd "$WORK" && cp "$src" sqlite3.c
"$INSTALL/bin/mvprobe" sqlite3.c -lang c >log 2>&1 || { fail "status $?"; tail -5 log; }
gcc -fsyntax-only -w -I"$MRV_INSTALL_DIR/util/probe" sqlite3.inst.c 2>build.err ||
  { fail "the copy does not compile"; grep -m5 error build.err; }
if command -v ctags >/dev/null; then
  grep -o 'kvt_trace_entry("[^"]*"' sqlite3.inst.c | sed 's/^kvt_trace_entry("//; s/"$//' |
    sort -u >probes
  ctags -x --c-kinds=f --language-force=C sqlite3.c | awk '{ print $1 }' | sort -u >functions
  unprobed=$(comm -13 probes functions | tr '\n' ' ')
  [ -z "$unprobed" ] || fail "functions without a probe of their name: $unprobed"
fi
[ "$fails" = 0 ] && echo "sqlite_copy_test: all passed"
exit $((fails > 0))
