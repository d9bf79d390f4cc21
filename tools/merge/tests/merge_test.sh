#!/usr/bin/env bash
# mvmerge without a project: two archives and a trace merged into one archive (golden).
source "$(dirname "$0")/common.sh"

fresh
printf 'a.dyn\nb.dyn\nt.trc\n' >"$WORK/run/l.lst"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 0 ] || mrv_fail "exit status $st: $(cat "$WORK/run/out" "$WORK/run/err")"
diff -u "$DATA/abt.golden" "$WORK/run/o.dyn" || mrv_fail "not the golden archive"
[ -s "$WORK/run/err" ] && mrv_fail "diagnostics: $(cat "$WORK/run/err")"
# An output that exists is replaced whole.
echo old >"$WORK/run/p.dyn"
st=$(run -dyn l.lst p.dyn)
cmp -s "$DATA/abt.golden" "$WORK/run/p.dyn" || mrv_fail "existing output not replaced"

# Four traces are four tests, TEST to TEST_3; two old traces say so once, on the
# standard output, and give tests with no coverage; a trace cut inside a record is followed by a
# whole one that reads as it stands.
fresh
printf 'V\n10\nE\nf\n1\n01/12/26-08:00:00\n' >"$WORK/run/old1.trc"
cp "$WORK/run/old1.trc" "$WORK/run/old2.trc"
printf 'E\nf\n2\n01/12/26-08:00:00\nE\nf\n' >"$WORK/run/cut.trc"
printf 'E\ng\n3\n01/12/26-08:00:00\n' >"$WORK/run/whole.trc"
printf 'old1.trc\nold2.trc\ncut.trc\nwhole.trc\n' >"$WORK/run/l.lst"
st=$(run -dyn l.lst o.dyn)
[ "$st" = 0 ] || mrv_fail "traces: exit status $st"
[ "$(grep -c 'Wrong library version' "$WORK/run/out")" = 1 ] || mrv_fail "version message: $(cat "$WORK/run/out")"
grep -A5 '^\*CM\*' "$WORK/run/o.dyn" | sed -n '3,6s/ .*//p' | sort | tr '\n' ' ' | grep -qx 'TEST TEST_1 TEST_2 TEST_3 ' ||
  mrv_fail "test names: $(grep -A6 '^\*CM\*' "$WORK/run/o.dyn")"
grep -A3 '^TEST_3 ' "$WORK/run/o.dyn" | grep -qx '1 g 01/12/26-08:00:00' || mrv_fail "the whole trace: $(cat "$WORK/run/o.dyn")"
grep -qx '1 0 0 1' "$WORK/run/o.dyn" || mrv_fail "the whole trace's counts: $(cat "$WORK/run/o.dyn")"
mrv_verdict
