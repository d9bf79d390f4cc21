#!/usr/bin/env bash
# mrv_c -inst: the instrumented sample project builds with gcc against the test probe run time,
# behaves as the original, and records the probes its inputs must reach; the Tcl step's errors.
source "$(dirname "$0")/inst_common.sh"

# The built-in preprocessor where one suffices. Copies build with only the probe run time's folder
# on the include path.
PP=-nocccp

# 1. The sample project, through either preprocessor (the outside one with condition coverage).
mkdir "$WORK/ex" && cp "$SRC"/examples/*.c "$SRC"/examples/*.h "$WORK/ex/"
cd "$WORK/ex"
gcc -w -o orig legacy.c main.c rpn.c shapes.c text.c || fail "original build"
./orig >orig.out
for pp in -nocccp outside; do
  opt="$pp"; [ "$pp" = outside ] && opt="-dial gnu -cond"
  rm -f probes
  for f in legacy.c main.c rpn.c shapes.c text.c; do
    "$INSTALL/bin/mrv_c" $opt -nodate -inst "$f" >out.$f 2>err.$f || { fail "$pp: mrv_c -inst $f"; cat err.$f; }
    [ -f "${f%.c}.inst.c" ] && [ -f "${f%.c}.inst.h" ] || fail "$pp: no instrumented copy of $f"
  done
  gcc -w -I"$PROBE" -o inst legacy.inst.c main.inst.c rpn.inst.c shapes.inst.c text.inst.c \
    "$PROBE/kvt_probe.c" || { fail "$pp: instrumented build"; continue; }
  KVT_PROBE_LOG=$WORK/ex/probes ./inst >inst.out
  cmp -s orig.out inst.out || fail "$pp: instrumented program's output differs"
  # Every entry of a function is left once; branches and calls are recorded.
  for comp in $(awk '$1 == "CD1" { print $2 }' probes | sort -u); do
    in=$(awk -v c="$comp" '$1 == "CD1" && $2 == c' probes | wc -l)
    out=$(awk -v c="$comp" '$1 == "CDF" && $2 == c' probes | wc -l)
    [ "$in" = "$out" ] || fail "$pp: $comp entered $in times, left $out times"
  done
  grep -q '^CD1 main ' probes || fail "$pp: main not recorded"
  [ "$(grep -c '^CD1 main ' probes)" = 1 ] || fail "$pp: main entered more than once"
  grep -q '^CDX ' probes && grep -q '^CALL ' probes || fail "$pp: no branch or call probe recorded"
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "$pp: temporary files left: $(ls "$WORK/tmp")"
done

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
-5 0 CD1:main,CALL:main,CALL:main,CD1:note,CDF:note,CDF:main,CALL:main,CD1:sign,CDX:sign,CDF:sign
0 1 CD1:main,CALL:main,CALL:main,CD1:note,CDF:note,CDF:main,CALL:main,CD1:sign,CDX:sign,CDX:sign,CDF:sign
7 2 CD1:main,CALL:main,CALL:main,CD1:note,CDF:note,CDF:main,CALL:main,CD1:sign,CDX:sign,CDX:sign,CDF:sign
T
# A function without a final return gets its exit probe before the closing braces.
grep -q 'KVT_CDF(note,' sign.inst.c || fail "note has no exit probe"

# 2b. Branches, loops, switches and calls: each run reaches exactly the probes of its row (those of
# main left out). CD1/CDF: entry and exit; a number: the control-listing line of the branch taken;
# Ccalls.callee.index: a call probe (the call count, the callee, its call index; 0: no callee
# record, a call through a pointer).
# Both preprocessors.
cp "$SRC/ctools/analyzer/tests/fixtures/inst_flow.c" flow.c
gcc -w -o flow_orig flow.c || fail "flow original build"
cat >flow.table <<'T'
branches 3 CD1,2,5,6,8,CDF
branches -1 CD1,3,5,9,CDF
branches 5 CD1,2,4,6,7,CDF
whiles 0 CD1,5,CDF
whiles 1 CD1,2,4,5,CDF
whiles 3 CD1,2,4,2,4,2,4,5,CDF
whiles 9 CD1,2,4,2,4,2,4,2,4,2,4,2,4,2,4,2,3,CDF
fors 0 CD1,5,CDF
fors 1 CD1,2,4,5,CDF
fors 3 CD1,2,4,2,3,2,4,5,CDF
dos 0 CD1,3,5,7,CDF
dos 3 CD1,3,5,6,3,4,6,3,5,7,CDF
dos 9 CD1,3,5,6,3,4,6,3,5,6,3,5,6,2,CDF
nested 0 CD1,7,11,CDF
nested 1 CD1,2,3,4,7,11,CDF
nested 3 CD1,2,3,4,2,3,5,3,4,2,3,5,3,5,3,4,7,8,10,CDF
early 0 CD1,2,3,CDF
early 2 CD1,2,4,2,4,2,3,CDF
early 20 CD1,2,4,2,4,2,4,2,4,2,4,2,4,2,4,2,4,2,4,2,4,5,CDF
cases 1 CD1,2,CDF
cases 2 CD1,3,CDF
cases 3 CD1,4,CDF
cases 4 CD1,4,CDF
cases 7 CD1,5,CDF
nodefault 1 CD1,2,3,2,3,6,CDF
nodefault 2 CD1,2,4,2,4,6,CDF
nodefault 3 CD1,2,5,2,5,6,CDF
grouped 1 CD1,2,3,3,4,CDF
grouped 2 CD1,5,6,CDF
grouped 3 CD1,7,CDF
calls 1 CD1,C1.twice.1,CD1,CDF,C3.twice.1,C2.twice.1,CD1,CDF,CD1,CDF,C4.twice.1,CD1,CDF,3,C5.0.2,CD1,CDF,C6.0.3,CD1,CDF,C7.twice.1,CD1,CDF,4,C7.twice.1,CD1,CDF,4,C7.twice.1,CD1,CDF,5,CDF
calls 3 CD1,C1.twice.1,CD1,CDF,C3.twice.1,C2.twice.1,CD1,CDF,CD1,CDF,C4.twice.1,CD1,CDF,2,C5.0.2,CD1,CDF,C6.0.3,CD1,CDF,C7.twice.1,CD1,CDF,4,C7.twice.1,CD1,CDF,5,CDF
T
# Also with condition coverage (-cond), where condition probes share the pending text.
for pp in -nocccp outside -cond; do
  opt=$pp; [ "$pp" = outside ] && opt=; [ "$pp" = -cond ] && opt="-nocccp -cond"
  "$INSTALL/bin/mrv_c" $opt -dial gnu -nodate -inst flow.c >out 2>err || { fail "$pp: mrv_c -inst flow.c"; cat err; }
  gcc -w -I"$PROBE" -o flow flow.inst.c "$PROBE/kvt_probe.c" || { fail "$pp: flow build"; continue; }
  while read -r name input expected; do
    rm -f log
    want=$(./flow_orig "$name" "$input")
    got_out=$(KVT_PROBE_LOG=$WORK/t/log ./flow "$name" "$input")
    [ "$got_out" = "$want" ] || fail "$pp: flow $name $input: output $got_out, expected $want"
    # Callees by name (their numbers depend on the functions that the headers define); condition
    # probes are mcdc_test's.
    got=$(awk 'NR == FNR { if ($1 == "CD1") name[$3] = $2; next }
      $2 != "main" && $1 != "EVAL" && $1 != "CM" {
        callee = $5 in name ? name[$5] : $5
        if ($1 == "CDX") item = $4; else if ($1 == "CALL") item = "C" $4 "." callee "." $6; else item = $1
        printf "%s%s", sep, item; sep = ","
      }' log log)
    [ "$got" = "$expected" ] || fail "$pp: flow $name $input: probes $got, expected $expected"
  done <flow.table
  # Jumps into rewritten loops, empty bodies: the program prints what the original prints.
  cp "$SRC/ctools/analyzer/tests/fixtures/inst_edges.c" edges.c
  "$INSTALL/bin/mrv_c" $opt -dial gnu -nodate -inst edges.c >out 2>err || { fail "$pp: mrv_c -inst edges.c"; cat err; }
  gcc -w -o edges_orig edges.c && gcc -w -I"$PROBE" -o edges edges.inst.c "$PROBE/kvt_probe.c" ||
    { fail "$pp: edges build"; continue; }
  [ "$(KVT_PROBE_LOG=$WORK/t/edges.log ./edges)" = "$(./edges_orig)" ] || fail "$pp: edges output $(./edges)"
done
# The do statement's own "while (" and ";" are not copied; the loop tail brings its own.
grep -q 'while ( i < n ) ;' flow.inst.c && fail "do statement's while copied"
# kvt_func: the call count and the number of call indexes used by calls (7 calls, 3 indexes).
printf 'proc Instrument {} { global kvt_func kvt_header; set f [open $kvt_header w]; foreach c $kvt_func { puts $f "[lindex $c 0] [lindex $c 3] [lindex $c 4]" }; close $f }\n' >calls.tcl
MRV_INSTRUMENT_TCL=$WORK/t/calls.tcl "$INSTALL/bin/mrv_c" $PP -nodate -inst flow.c >out 2>err || fail "calls script"
grep -q '^calls 7 3$' flow.inst.h || fail "kvt_func of calls: $(grep '^calls' flow.inst.h)"
grep -q '^twice 0 0$' flow.inst.h || fail "kvt_func of twice: $(grep '^twice' flow.inst.h)"

# A macro call left unexpanded gets the spaced form of the call probe; a function call the other.
printf '#define LOG(x) note(x)\nvoid note(int x) { x = x + 1; }\nvoid f(int v) {\n  LOG(v);\n  note(v);\n}\n' >macro.c
"$INSTALL/bin/mrv_c" -nocccp -mode=noexp -nodate -inst macro.c >out 2>err || fail "mrv_c -inst macro.c"
grep -qF '(KVT_CALL(f,2,1,3,1), LOG ( v ) )' macro.inst.c || fail "macro call: $(grep -F 'LOG' macro.inst.c)"
grep -qF '(KVT_CALL(f,2,2,1,2),note ( v ) )' macro.inst.c || fail "function call: $(grep -F 'note (' macro.inst.c)"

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

# 5. va_arg through the outside preprocessor (GNU dialect): the copy reads its variadic
# arguments as the original does.
cat >va.c <<'EOF'
#include <stdarg.h>
#include <stdio.h>
static double sum(int n, ...) {
  va_list ap;
  double total = 0;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) total += i % 2 ? va_arg(ap, double) : va_arg(ap, int);
  va_end(ap);
  return total;
}
static const char* last(int k, ...) {
  va_list ap;
  const char* s = "";
  va_start(ap, k);
  while (k-- > 0) s = va_arg(ap, const char*);
  va_end(ap);
  return s;
}
int main(void) {
  printf("%g %s\n", sum(5, 1, 2.5, 3, 4.25, 5), last(3, "a", "b", "c"));
  return 0;
}
EOF
if "$INSTALL/bin/mrv_c" -nodate -dial GNU -inst va.c >out 2>err &&
   gcc -w -I"$PROBE" -o va va.inst.c "$PROBE/kvt_probe.c"; then
  got=$(KVT_PROBE_LOG=$WORK/va.log ./va)
  [ "$got" = "15.75 c" ] || fail "va_arg: output '$got'"
else
  fail "va_arg: instrument or build"; cat out err
fi

[ "$fails" = 0 ] && echo "inst_test: all passed"
exit $((fails > 0))
