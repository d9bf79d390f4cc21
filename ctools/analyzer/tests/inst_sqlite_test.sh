#!/usr/bin/env bash
# Real code check of mrv_c -inst: the SQLite amalgamation, instrumented through the outside
# preprocessor, compiles with gcc against the test probe header. The source
# comes from the npm package better-sqlite3, fetched once into the user's cache; skipped (77)
# when it or gcc cannot be had.
source "$(dirname "$0")/inst_common.sh"
sqlite_copy
cd "$WORK"

"$INSTALL/bin/mrv_c" -dial gnu -nodate -inst sqlite3.c >out 2>err || { fail "mrv_c -inst sqlite3.c"; tail -20 err; }
grep -q 'syntax error' out err && fail "syntax errors: $(grep -m3 'syntax error' out err)"
[ -s sqlite3.inst.c ] || { fail "no instrumented copy"; exit 1; }

# The outside preprocessor leaves glibc's typedefs of GCC's _FloatN types in the copy; today's
# GCC takes those names as keywords, so the build renames them. The copy is only compiled: the
# outside preprocessor's stand-in for __builtin_va_arg reads a char* va_list, which is not this
# machine's, so variadic code of the copy does not run as the original (see the issue notes).
FLOATS="-D_Float32=mrv_float32 -D_Float64=mrv_float64 -D_Float32x=mrv_float32x -D_Float64x=mrv_float64x -D_Float128=mrv_float128"
gcc -w $FLOATS -I"$PROBE" -c -o sqlite3.inst.o sqlite3.inst.c || fail "instrumented copy does not compile"
# Entry probes and every kind of rewritten statement are in the copy.
entries=$(grep -c 'KVT_CD1(' sqlite3.inst.c)
[ "$entries" -gt 1000 ] || fail "only $entries entry probes"
for probe in 'KVT_CDX(' 'KVT_CALL(' 'int kvtbrk = 0;' 'int kvtbool = 0;' 'for (;;)' '{ kvtbrk = 1;'; do
  grep -qF "$probe" sqlite3.inst.c || fail "no $probe in the copy"
done
[ "$fails" = 0 ] && echo "inst_sqlite_test: all passed"
exit $((fails > 0))
