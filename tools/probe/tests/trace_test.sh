#!/usr/bin/env bash
# The reference hooks and the trace run time: instrumented C, C++ and Java programs behave as
# before and append the trace records of the probes they reach to the file named by KVTTMP.
command -v gcc >/dev/null && command -v g++ >/dev/null || { echo "SKIP: no gcc"; exit 77; }
source "$(dirname "$0")/common.sh"
PROBE=${MRV_SOURCE_DIR:?}/tests/probe
cd "$WORK"
export MRV_UTIL=$INSTALL/util

cat >calc.c <<'C'
#include <stdio.h>
static int twice(int v) { return v + v; }
int main(void) {
  printf("%d\n", twice(21));
  return 0;
}
C
cat >calc.cpp <<'C'
#include <cstdio>
namespace calc {
struct Adder {
  int add(int a, int b) const { return a + b; }
};
}
int main() {
  calc::Adder adder;
  std::printf("%d\n", adder.add(40, 2));
  return 0;
}
C
expected_c='V
20
X
main
1
X
twice
1
#'
expected_cpp='V
20
X
main
1
X
calc::Adder::add
1
#'

# language, source, compiler, expected trace
check() {
  local lang=$1 src=$2 cc=$3 expected=$4
  "$INSTALL/bin/mvprobe" "$src" -lang "$lang" -batch >out 2>err || { fail "$src: mvprobe"; cat out err; return; }
  local copy=${src%.*}.inst.${src##*.}
  $cc -w -I"$PROBE" -o "${src%.*}_orig" "$src" && $cc -w -I"$PROBE" -o "${src%.*}_inst" "$copy" \
    "$PROBE/kvt_trace.c" || { fail "$src: build"; return; }
  rm -f trace
  KVTTMP=$WORK/trace "./${src%.*}_inst" >inst.out
  "./${src%.*}_orig" >orig.out
  cmp -s orig.out inst.out || fail "$src: the instrumented program's output differs"
  [ "$(cat trace)" = "$expected" ] || { fail "$src: trace"; cat trace; }
}
check C calc.c gcc "$expected_c"
# kvt_trace.c is C: compile it as C beside the C++ copy.
gcc -c -o kvt_trace.o "$PROBE/kvt_trace.c" || fail "run time build"
g++ -w -I"$PROBE" -o calc_orig calc.cpp
"$INSTALL/bin/mvprobe" calc.cpp -lang C++ -batch >out 2>err || fail "calc.cpp: mvprobe"
g++ -w -I"$PROBE" -o calc_inst calc.inst.cpp kvt_trace.o || fail "calc.cpp: build"
KVTTMP=$WORK/trace2 ./calc_inst >inst.out
[ "$(cat trace2)" = "$expected_cpp" ] || { fail "calc.cpp: trace"; cat trace2; }
# Without KVTTMP nothing is recorded and nothing fails.
env -u KVTTMP ./calc_inst >/dev/null || fail "calc.cpp: run without KVTTMP"

# Java, when a JDK is there.
if command -v javac >/dev/null && command -v java >/dev/null; then
  mkdir -p j/app
  cat >j/app/Calc.java <<'J'
package app;

public class Calc {
  private final int base;
  Calc(int base) {
    this.base = base;
  }
  int add(int v) { return base + v; }
  public static void main(String[] args) {
    Runnable r = new Runnable() {
      public void run() { System.out.println(new Calc(40).add(2)); }
    };
    r.run();
  }
}
J
  (cd j && "$INSTALL/bin/mvprobe" app/Calc.java -lang Java -o inst/app -suffix '""' -batch) >out 2>err ||
    { fail "Calc.java: mvprobe"; cat out err; }
  if javac -d j/classes "$PROBE/kvt/KvtTrace.java" j/inst/app/Calc.java 2>jerr; then
    KVTTMP=$WORK/trace3 java -cp j/classes app.Calc >inst.out
    [ "$(cat inst.out)" = 42 ] || fail "Calc.java: output $(cat inst.out)"
    got=$(cat trace3)
    case "$got" in *'#') ;; *) fail "Calc.java: no end record" ;; esac
    grep -qx 'Calc::Calc' trace3 && grep -qx 'Calc::add' trace3 && grep -qx 'Calc::main' trace3 &&
      grep -qx 'Calc::anonymous_Runnable::run' trace3 || { fail "Calc.java: trace"; cat trace3; }
    [ "$(head -2 trace3 | tr '\n' ' ')" = "V 20 " ] || fail "Calc.java: no version record"
  else
    fail "Calc.java: javac"; cat jerr
  fi
else
  echo "no JDK: the Java run time is not exercised"
fi

exit $((fails > 0))
