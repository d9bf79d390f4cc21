#!/usr/bin/env bash
# mrv_c -inst: the instrumented sample project builds with gcc against the test probe run time,
# behaves as the original, and records the probes its inputs must reach; the Tcl step's errors.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
SRC=${MRV_SOURCE_DIR:?}
PROBE=$SRC/tests/probe
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
command -v gcc >/dev/null || { echo "SKIP: no gcc"; exit 77; }
mkdir -p "$WORK/tmp"
export TMPDIR=$WORK/tmp

# The built-in preprocessor: full_prepro's definitions of GCC's _FloatN types collide with the
# typedefs that the system headers make for an older GCC (see the issue notes), so its output
# does not compile again.
PP=-nocccp

# 1. The sample project.
mkdir "$WORK/ex" && cp "$SRC"/examples/*.c "$SRC"/examples/*.h "$WORK/ex/"
cd "$WORK/ex"
for f in legacy.c main.c rpn.c shapes.c text.c; do
  "$INSTALL/bin/mrv_c" $PP -nodate -inst "$f" >out.$f 2>err.$f || { fail "mrv_c -inst $f"; cat err.$f; }
  [ -f "${f%.c}.inst.c" ] && [ -f "${f%.c}.inst.h" ] || fail "no instrumented copy of $f"
done
gcc -w -o orig legacy.c main.c rpn.c shapes.c text.c || fail "original build"
gcc -w -I"$PROBE" -o inst legacy.inst.c main.inst.c rpn.inst.c shapes.inst.c text.inst.c "$PROBE/kvt_probe.c" ||
  fail "instrumented build"
./orig >orig.out
KVT_PROBE_LOG=$WORK/ex/probes ./inst >inst.out
cmp -s orig.out inst.out || fail "instrumented program's output differs"
# Every entry of a function is left once.
for comp in $(awk '$1 == "CD1" { print $2 }' probes | sort -u); do
  in=$(awk -v c="$comp" '$1 == "CD1" && $2 == c' probes | wc -l)
  out=$(awk -v c="$comp" '$1 == "CDF" && $2 == c' probes | wc -l)
  [ "$in" = "$out" ] || fail "$comp entered $in times, left $out times"
done
grep -q '^CD1 main ' probes || fail "main not recorded"
[ "$(grep -c '^CD1 main ' probes)" = 1 ] || fail "main entered more than once"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "temporary files left: $(ls "$WORK/tmp")"

# 2. A table of inputs: the probes each one reaches.
mkdir "$WORK/t" && cd "$WORK/t"
cat >sign.c <<'C'
#include <stdlib.h>
int sign(int x) {
  if (x < 0)
    return -1;
  if (x == 0) return 0;
  return 1;
}
void note(int x) {
  x = x + 1;
}
int main(int argc, char** argv) {
  int v = argc > 1 ? atoi(argv[1]) : 0;
  note(v);
  return sign(v) + 1;
}
C
"$INSTALL/bin/mrv_c" $PP -nodate -inst sign.c >out 2>err || { fail "mrv_c -inst sign.c"; cat err; }
gcc -w -I"$PROBE" -o sign sign.inst.c "$PROBE/kvt_probe.c" || fail "sign build"
while read -r input status expected; do
  rm -f log
  KVT_PROBE_LOG=$WORK/t/log ./sign "$input"
  st=$?
  [ "$st" = "$status" ] || fail "sign $input: status $st, expected $status"
  # The exit probe of a return comes before its value is computed.
  got=$(awk '{ printf "%s%s:%s", sep, $1, $2; sep = "," }' log)
  [ "$got" = "$expected" ] || fail "sign $input: probes $got, expected $expected"
done <<'T'
-5 0 CD1:main,CD1:note,CDF:note,CDF:main,CD1:sign,CDF:sign
0 1 CD1:main,CD1:note,CDF:note,CDF:main,CD1:sign,CDF:sign
7 2 CD1:main,CD1:note,CDF:note,CDF:main,CD1:sign,CDF:sign
T
# A function without a final return gets its exit probe before the closing braces.
grep -q 'KVT_CDF(note,' sign.inst.c || fail "note has no exit probe"

# 3. The instrumentation script: without Instrument the run ends with status 2.
printf 'proc Other {} {}\n' >noinst.tcl
MRV_INSTRUMENT_TCL=$WORK/t/noinst.tcl "$INSTALL/bin/mrv_c" -nodate -inst sign.c >out 2>err
st=$?
[ "$st" = 2 ] || fail "missing Instrument: status $st"
grep -q 'No TCL command "Instrument" available for instrumentation' out err || fail "missing Instrument: message"

# 4. kvt_date is read-only: a script writing it gets a Tcl error, the run does not crash.
printf 'proc Instrument {} { global kvt_date; set kvt_date changed }\n' >writes.tcl
MRV_INSTRUMENT_TCL=$WORK/t/writes.tcl "$INSTALL/bin/mrv_c" -nodate -inst sign.c >out 2>err
st=$?
[ "$st" -le 2 ] || fail "writing kvt_date: status $st"
grep -q 'during tcl evaluation' out err || fail "writing kvt_date: no Tcl error reported"
# The header names what kvt_header says, the date is readable, kvt_func has one element per
# record: sign, note, main and the callee atoi.
printf 'proc Instrument {} { global kvt_date kvt_header kvt_func; set f [open $kvt_header w]; puts $f "/* $kvt_date [llength $kvt_func] */"; close $f }\n' >reads.tcl
MRV_INSTRUMENT_TCL=$WORK/t/reads.tcl "$INSTALL/bin/mrv_c" -inst sign.c >out 2>err || fail "reading script"
grep -q '^/\* [0-9/]*-[0-9:]* 4 \*/$' sign.inst.h || fail "header: $(cat sign.inst.h)"
head -1 sign.inst.c | grep -q '^#include "sign.inst.h"$' || fail "include line: $(head -1 sign.inst.c)"
# A file without functions: the include line, an empty kvt_func, and Instrument still runs.
printf 'int counter = 3;\n' >data.c
MRV_INSTRUMENT_TCL=$WORK/t/reads.tcl "$INSTALL/bin/mrv_c" -inst data.c >out 2>err || fail "file without functions"
grep -q '^/\* [0-9/]*-[0-9:]* 0 \*/$' data.inst.h || fail "no functions: header $(cat data.inst.h 2>/dev/null)"
grep -q 'int counter = 3 ;' data.inst.c || fail "no functions: copy $(cat data.inst.c)"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "temporary files left: $(ls "$WORK/tmp")"

[ "$fails" = 0 ] && echo "inst_test: all passed"
exit $((fails > 0))
