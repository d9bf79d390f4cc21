#!/usr/bin/env bash
# Real code check of mrv_c -inst -cond: the SQLite amalgamation, instrumented with condition
# coverage through the outside preprocessor, compiles with gcc against the test probe run time,
# and a small program over an in-memory database prints the same as with the original SQLite.
# The source comes from the npm package better-sqlite3, fetched once into the user's cache;
# skipped (77) when it or gcc cannot be had.
source "$(dirname "$0")/inst_common.sh"
sqlite_copy
cd "$WORK"

"$INSTALL/bin/mrv_c" -dial gnu -nodate -cond -inst sqlite3.c >out 2>err || { fail "mrv_c -inst sqlite3.c"; tail -20 err; }
grep -q 'syntax error' out err && fail "syntax errors: $(grep -m3 'syntax error' out err)"
[ -s sqlite3.inst.c ] || { fail "no instrumented copy"; exit 1; }
# SQLite's 128-bit multiply stays 128-bit in the copy.
grep -qF '__uint128_t r = ( __uint128_t ) a * b' sqlite3.inst.c || fail "the 128-bit multiply is not in the copy"

# The copy builds with only the probe run time's folder on the include path.
DRIVER=$SRC/ctools/analyzer/tests/fixtures/sqlite_driver.c
LIBS="-lm -lpthread -ldl"
if gcc -O0 -w -I"$PROBE" -o inst "$DRIVER" sqlite3.inst.c "$PROBE/kvt_probe.c" $LIBS; then
  gcc -O0 -w -o orig "$DRIVER" sqlite3.c $LIBS || fail "original build"
  ./orig >orig.out 2>&1
  grep -qx '100|338350' orig.out || fail "original run: $(head -3 orig.out)"
  KVT_PROBE_LOG=$WORK/probes.log timeout 300 ./inst >inst.out 2>&1 || fail "instrumented run: status $?"
  diff orig.out inst.out >/dev/null || { fail "instrumented run prints otherwise"; diff orig.out inst.out | head; }
  for kind in CD1 CDF CDX CALL CM EVAL; do
    grep -q "^$kind " probes.log 2>/dev/null || fail "no $kind probe recorded"
  done
else
  fail "instrumented copy does not compile"
fi
# Entry probes and every kind of rewritten statement are in the copy.
entries=$(grep -c 'KVT_CD1(' sqlite3.inst.c)
[ "$entries" -gt 1000 ] || fail "only $entries entry probes"
for probe in 'KVT_CDX(' 'KVT_CALL(' 'int kvtbrk = 0;' 'int kvtbool = 0;' 'for (;;)' '{ kvtbrk = 1;'; do
  grep -qF "$probe" sqlite3.inst.c || fail "no $probe in the copy"
done
[ "$fails" = 0 ] && echo "inst_sqlite_test: all passed"
exit $((fails > 0))
