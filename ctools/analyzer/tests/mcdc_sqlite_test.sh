#!/usr/bin/env bash
# Real code: the SQLite amalgamation instrumented with condition coverage. Every decision that
# the archive describes has its condition probe in the copy, and the copy compiles with gcc.
source "$(dirname "$0")/inst_common.sh"
sqlite_copy
cd "$WORK"

"$INSTALL/bin/mrv_c" -dial gnu -nodate -cond -inst sqlite3.c >out 2>err || { fail "mrv_c -inst sqlite3.c"; tail -20 out err; }
grep -q 'syntax error' out err && fail "syntax errors: $(grep -m3 'syntax error' out err)"
probes=$(grep -o 'KVT_CM_0(' sqlite3.inst.c | wc -l)
described=$(awk '/^mcdc_description ::= \{$/ { on = 1; next } on && /^\}$/ { on = 0 } on' sqlite3.sta | wc -l)
[ "$probes" -gt 1000 ] || fail "only $probes condition probes"
[ "$probes" = "$described" ] || fail "$probes condition probes, $described decisions described"
# Logical operators left outside the probes sit only in string literals.
left=$(grep -n '&&\|||' sqlite3.inst.c | grep -v 'KVT_' | grep -v '^[0-9]*:"' | head -3)
[ -z "$left" ] || fail "logical operators outside probes: $left"
# The copy compiles as it stands, with only the probe run time's folder on the include path.
gcc -w -fsyntax-only -I"$MRV_INSTALL_DIR/util/probe" sqlite3.inst.c || fail "the instrumented copy does not compile"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "temporary files left: $(ls "$WORK/tmp")"

[ "$fails" = 0 ] && echo "mcdc_sqlite_test: $probes decisions, all passed"
exit $((fails > 0))
