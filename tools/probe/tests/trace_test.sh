#!/usr/bin/env bash
# The reference hooks and the trace run time: instrumented C, C++ and Java programs behave as
# before and append the trace records of the probes they reach to the file named by KVTTMP.
command -v gcc >/dev/null && command -v g++ >/dev/null || { echo "SKIP: no gcc"; exit 77; }
source "$(dirname "$0")/common.sh"
PROBE=${MRV_INSTALL_DIR:?}/util/probe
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
# Entries are dated as their source file is.
export TZ=UTC
touch -d '2026-01-02 03:04:05' calc.c calc.cpp
expected_c='V
20
1
main
01/02/26-03:04:05
1
twice
01/02/26-03:04:05
#'
# A C++ function is named by its scope and signature, as the C++ project names it.
expected_cpp='V
20
1
main ()
01/02/26-03:04:05
1
calc::Adder::add (int, int) const 
01/02/26-03:04:05
#'

# The trace with its names written out: the run time writes a component name or a date once, in
# an "A" record, and its entry number after it; this gives every field its text back and leaves
# the "A" records out.
named() {
  awk 'BEGIN { n["V"] = 1; n["A"] = 2; n["1"] = 2; n["E"] = 3; n["X"] = 2; n["P"] = 2; n["C"] = 4; n["S"] = 2 }
    left == 0 { tag = $0; left = n[tag]; k = 0; if (tag != "A") print; next }
    { ++k; --left; f = $0
      if (tag == "A") { if (k == 1) num = f; else e[num] = f; next }
      if ((k == 1 && tag != "V" && tag != "S") || (k == 2 && (tag == "1" || tag == "P")) ||
          (k == 3 && tag == "E"))
        if (f in e) f = e[f]
      print f }' "$1"
}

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
  [ "$(named trace)" = "$expected" ] || { fail "$src: trace"; cat trace; }
}
check C calc.c gcc "$expected_c"
# kvt_trace.c is C: compile it as C beside the C++ copy.
gcc -c -o kvt_trace.o "$PROBE/kvt_trace.c" || fail "run time build"
g++ -w -I"$PROBE" -o calc_orig calc.cpp
"$INSTALL/bin/mvprobe" calc.cpp -lang C++ -batch >out 2>err || fail "calc.cpp: mvprobe"
g++ -w -I"$PROBE" -o calc_inst calc.inst.cpp kvt_trace.o || fail "calc.cpp: build"
KVTTMP=$WORK/trace2 ./calc_inst >inst.out
[ "$(named trace2)" = "$expected_cpp" ] || { fail "calc.cpp: trace"; cat trace2; }
# Without KVTTMP nothing is recorded and nothing fails.
env -u KVTTMP ./calc_inst >/dev/null || fail "calc.cpp: run without KVTTMP"

# "component ddp" for each probe record of a trace: an entry ("1", component, date) is DDP 1.
probes() {
  named "$1" | awk 'p == 1 { c = $0; p = 2; next } p == 2 { print c " " $0; p = 0; next }
    e == 1 { c = $0; e = 2; next } e == 2 { print c " 1"; e = 0; next }
    $0 == "X" { p = 1 } $0 == "1" { e = 1 }'
}

# C++ range-based loops, also after an init-statement, are wrapped like Java's for-each: the copy
# builds, behaves as before, and records each loop entered and left (an empty one only left, one
# left by its return only entered).
cat >range.cpp <<'C'
#include <cstdio>
#include <vector>
static int sum(const std::vector<int>& xs) {
  int t = 0;
  for (int x : xs) t += x;
  for (const auto& x : xs) {
    if (x > 2) t++;
  }
  return t;
}
static int first(const std::vector<int>& xs) {
  for (std::vector<int> ys = xs; int y : ys) return y;
  return -1;
}
int main() {
  std::printf("%d %d %d\n", sum({1, 2, 3, 4}), first({7, 8}), first({}));
  return 0;
}
C
if "$INSTALL/bin/mvprobe" range.cpp -lang C++ -batch >out 2>err &&
  g++ -std=c++20 -w -I"$PROBE" -o range_inst range.inst.cpp kvt_trace.o &&
  g++ -std=c++20 -w -o range_orig range.cpp; then
  KVTTMP=$WORK/trace_range ./range_inst >inst.out
  ./range_orig >orig.out
  cmp -s orig.out inst.out || fail "range.cpp: the instrumented program's output differs"
  # A static function is named after its source's path; the names here without their signatures.
  [ "$(probes trace_range | sed -E 's|^range\.cpp/||; s/ \(.*\) / /' | sort -u | tr '\n' ,)" = "first 1,first 2,first 3,main 1,sum 1,sum 2,sum 3,sum 4,sum 5,sum 6,sum 7," ] ||
    { fail "range.cpp: trace"; probes trace_range; }
else
  fail "range.cpp: instrumented or built"
  cat out err
fi

# GNU C with the default ignore-code file: attributes before a head, after a prototype and
# after a structure, an asm label, a structure returned by value and local label declarations.
# The copy builds, behaves as before and names every function after itself.
cat >gnu.c <<'C'
#include <stdio.h>
typedef struct x { int a; } __attribute__((aligned(8))) X;
struct pair { int a, b; };
static int twice(int v) __attribute__((unused));
int thrice(int v) __asm__("thrice_label");
__attribute__((noinline)) static int twice(int v) { return v + v; }
int thrice(int v) { return 3 * v; }
struct pair g(void) {
  struct pair p = {1, 2};
  return p;
}
static int leave(int v) {
  __label__ out;
  if (v > 0) goto out;
  return 0;
out:
  return 1;
}
int main(void) {
  X x = {4};
  printf("%d %d %d %d\n", twice(x.a), thrice(2), g().b, leave(1));
  return 0;
}
C
if "$INSTALL/bin/mvprobe" gnu.c -lang C -batch >out 2>err &&
  gcc -w -I"$PROBE" -o gnu_inst gnu.inst.c kvt_trace.o && gcc -w -o gnu_orig gnu.c; then
  KVTTMP=$WORK/trace_gnu ./gnu_inst >inst.out
  ./gnu_orig >orig.out
  cmp -s orig.out inst.out || fail "gnu.c: the instrumented program's output differs"
  [ "$(probes trace_gnu | cut -d' ' -f1 | sort -u | tr '\n' ,)" = "g,leave,main,thrice,twice," ] ||
    { fail "gnu.c: trace"; probes trace_gnu; }
else
  fail "gnu.c: instrumented or built"
  cat out err
fi

# Real C, when Debian's zlib1g-dev examples are there: zpipe and example instrumented with the
# default ignore-code file build, behave as before, and every function probe carries the name
# that ctags gives the function.
zex=/usr/share/doc/zlib1g-dev/examples
if [ -f "$zex/zpipe.c" ] && [ -f "$zex/example.c" ] && echo 'int main(void){return 0;}' |
  gcc -x c -o /dev/null - -lz 2>/dev/null; then
  mkdir -p zlib && cp "$zex/zpipe.c" "$zex/example.c" zlib/
  (
    cd zlib || exit 1
    for f in zpipe example; do
      "$INSTALL/bin/mvprobe" $f.c -lang C -batch >out 2>err || { echo "FAIL: $f.c: mvprobe"; continue; }
      gcc -w -o $f.orig $f.c -lz && gcc -w -I"$PROBE" -o $f.inst $f.inst.c ../kvt_trace.o -lz ||
        { echo "FAIL: $f.c: build"; continue; }
      if command -v ctags >/dev/null; then
        got=$(grep -A1 'function begin' $f.inst.c | sed -n 's/.*kvt_trace_\(ddp\|entry\)("\([^"]*\)".*/\2/p' | sort -u)
        want=$(ctags -x --c-kinds=f --language-force=C $f.c | awk '{ print $1 }' | sort -u)
        [ "$got" = "$want" ] || echo "FAIL: $f.c: probe names $(echo $got) differ from $(echo $want)"
      fi
    done
    head -c 20000 "$MRV_SOURCE_DIR/README.md" >in.txt
    ./zpipe.orig <in.txt >z.orig && KVTTMP=$PWD/t1 ./zpipe.inst <in.txt >z.inst && cmp -s z.orig z.inst &&
      KVTTMP=$PWD/t2 ./zpipe.inst -d <z.inst | cmp -s - in.txt || echo "FAIL: zpipe: output differs"
    ./example.orig >e.orig 2>&1
    KVTTMP=$PWD/t3 ./example.inst >e.inst 2>&1
    cmp -s e.orig e.inst || echo "FAIL: example: output differs"
  ) >zlib.out
  while read -r line; do fail "${line#FAIL: }"; done < <(grep '^FAIL: ' zlib.out)
fi

# Statement macros named in an alias file and a fragment named in an ignore-code file: the
# instrumented program still builds, behaves as before, and its probes record the branches the
# macros stand for (pick's if taken twice and left once, one case group, the default twice).
cat >mac.c <<'C'
#include <stdio.h>
#define IF_BOTH(c, m) if ((c) && (m))
#define BEGIN {
#define END }
#define SELECT(s) switch (s)
#define WHEN(v) case v:
#define ROUTINE(name) int name(int v)
#define NOTE(text)
ROUTINE(pick);
ROUTINE(pick)
BEGIN
  int r = 0;
  IF_BOTH(v > 0, 1) BEGIN
    r = 1;
  END
  SELECT(v) {
    WHEN(1)
    WHEN(2)
      r += 10;
      break;
  }
  NOTE(
    "{ not code");
  return r;
END
int main(void) {
  printf("%d %d %d\n", pick(1), pick(5), pick(-1));
  return 0;
}
C
printf 'IF_BOTH($$, m)|if\nBEGIN|{\nEND|}\nSELECT($$)|switch\nWHEN($$)|case:\nROUTINE($$)|function\n' >mac.al
printf 'NOTE ( --> ) ;\n' >mac.ign
if "$INSTALL/bin/mvprobe" mac.c -lang C -alias mac.al -ignore mac.ign -batch >out 2>err &&
  gcc -w -I"$PROBE" -o mac_inst mac.inst.c kvt_trace.o && gcc -w -o mac_orig mac.c; then
  KVTTMP=$WORK/trace_mac ./mac_inst >inst.out
  ./mac_orig >orig.out
  cmp -s orig.out inst.out || fail "mac.c: the instrumented program's output differs"
  [ "$(probes trace_mac | sort | tr '\n' ,)" = "main 1,pick 1,pick 1,pick 1,pick 2,pick 2,pick 3,pick 4,pick 5,pick 5," ] ||
    { fail "mac.c: trace"; probes trace_mac; }
else
  fail "mac.c: instrumented or built"
  cat out err
fi

# Java, when a JDK is there: an anonymous class, a constructor calling super(...), for-each
# loops, synchronized blocks and a method, try/catch/finally and a switch.
if command -v javac >/dev/null && command -v java >/dev/null; then
  # label, trace: names go by entry number, and the merger makes of the trace the archive it
  # makes of the same trace with its names written out, without an error.
  java_merged() {
    grep -qx A "$2" || fail "$1: no entry record"
    # The merger tells traces by their suffix.
    cp "$2" "$2.trc"
    named "$2" >"$2.named.trc"
    [ "$(wc -c <"$2")" -lt "$(wc -c <"$2.named.trc")" ] || fail "$1: the trace is not smaller by its entries"
    local t
    for t in "$2.trc" "$2.named.trc"; do
      echo "$t" >"$t.lst"
      "$INSTALL/bin/mvmerge" -dyn "$t.lst" "$t.dyn" >"$t.merge" 2>&1 ||
        { fail "$1: mvmerge over $t"; head -5 "$t.merge"; }
      grep -q ERROR "$t.merge" && fail "$1: mvmerge over $t: $(head -3 "$t.merge")"
      # The test's own date is the merge's.
      grep -v '^TEST ' "$t.dyn" >"$t.cmp"
    done
    grep -q ' app\.' "$2.trc.cmp" && cmp -s "$2.trc.cmp" "$2.named.trc.cmp" ||
      { fail "$1: the merged archives differ"; diff "$2.trc.cmp" "$2.named.trc.cmp" | head -20; }
  }
  mkdir -p j/app
  cat >j/app/Calc.java <<'J'
package app;

import java.util.Arrays;
import java.util.List;

public class Calc extends Base {
  private final int base;
  Calc(int base) {
    super(base * 2);
    this.base = base;
  }
  int add(int v) { return base + v; }
  int sum(List<Integer> xs) {
    int t = 0;
    for (int x : xs) t += x;
    for (int x : xs) {
      if (x > 2) t++;
    }
    return t;
  }
  // The return block closes inside the loop body, before the loop's end probe.
  static int first(List<Integer> xs) {
    for (int x : xs) return x;
    return -1;
  }
  synchronized int guarded(int v) {
    synchronized (this) {
      v++;
    }
    return v;
  }
  static int parse(String s) {
    try {
      return Integer.parseInt(s);
    } catch (NumberFormatException e) {
      return -1;
    } finally {
      System.out.println("parsed " + s);
    }
  }
  public static void main(String[] args) {
    Runnable r = new Runnable() {
      public void run() { System.out.println(new Calc(40).add(2)); }
    };
    r.run();
    Calc c = new Calc(1);
    System.out.println(c.sum(Arrays.asList(1, 2, 3, 4)) + " " + c.guarded(5) + " " + c.doubled);
    System.out.println(parse("12") + parse("x"));
    System.out.println(first(Arrays.asList(7, 8)) + first(Arrays.asList()));
    switch (args.length) {
      case 0: System.out.println("none"); break;
      default: System.out.println("some");
    }
  }
}

class Base {
  final int doubled;
  Base(int d) { doubled = d; }
}
J
  (cd j && "$INSTALL/bin/mvprobe" app/Calc.java -lang Java -o inst/app -suffix '""' -batch) >out 2>err ||
    { fail "Calc.java: mvprobe"; cat out err; }
  if javac -d j/orig j/app/Calc.java 2>jerr &&
    javac -d j/classes "$PROBE/kvt/KvtTrace.java" j/inst/app/Calc.java 2>>jerr; then
    java -cp j/orig app.Calc >orig.out
    KVTTMP=$WORK/trace3 java -cp j/classes app.Calc >inst.out
    cmp -s orig.out inst.out || { fail "Calc.java: the instrumented program's output differs"; diff orig.out inst.out; }
    case "$(cat trace3)" in *'#') ;; *) fail "Calc.java: no end record" ;; esac
    [ "$(head -2 trace3 | tr '\n' ' ')" = "V 20 " ] || fail "Calc.java: no version record"
    probes trace3 | sort -u >taken
    # Methods go by the Java project's names (package, classes, signature). Both for-each loops
    # entered and left, the if inside taken both ways, the handler, the first case group; the
    # default never runs. A loop left by its return still reports its entry, and an empty one
    # its end. The synchronized block takes no number, the anonymous class's method no probe:
    # the project has neither.
    for p in 'app.Base.Base(int) 1' 'app.Calc.Calc(int) 1' 'app.Calc.add(int) 1' \
      'app.Calc.sum(List) 2' 'app.Calc.sum(List) 3' 'app.Calc.sum(List) 4' 'app.Calc.sum(List) 5' \
      'app.Calc.sum(List) 6' 'app.Calc.sum(List) 7' 'app.Calc.first(List) 2' 'app.Calc.first(List) 3' \
      'app.Calc.guarded(int) 1' 'app.Calc.parse(String) 1' 'app.Calc.parse(String) 2' \
      'app.Calc.main(String[]) 2'; do
      grep -qxF "$p" taken || fail "Calc.java: no probe $p"
    done
    grep -qxF 'app.Calc.main(String[]) 3' taken && fail "Calc.java: the default branch reported as taken"
    grep -qF 'app.Calc.guarded(int) 2' taken && fail "Calc.java: the synchronized block numbered"
    grep -qF 'anonymous' taken && fail "Calc.java: the anonymous class's method probed"
    java_merged Calc trace3
    # Four threads at once, many times the buffer: every record whole, none lost.
    cat >j/app/Spin.java <<'J'
package app;

public class Spin extends Thread {
  static int work(int i) {
    if (i % 3 == 0) return 1;
    return 0;
  }
  public void run() {
    int t = 0;
    for (int i = 0; i < 6000; i++) t += work(i);
    System.out.println(t);
  }
  public static void main(String[] args) throws InterruptedException {
    Thread[] all = {new Spin(), new Spin(), new Spin(), new Spin()};
    for (Thread s : all) s.start();
    for (Thread s : all) s.join();
  }
}
J
    if (cd j && "$INSTALL/bin/mvprobe" app/Spin.java -lang Java -o inst/app -suffix '""' -batch) >out 2>err &&
      javac -d j/classes -cp j/classes j/inst/app/Spin.java 2>jerr; then
      KVTTMP=$WORK/trace4 java -cp j/classes app.Spin >spin.out
      [ "$(sort -u spin.out)" = 2000 ] || fail "Spin.java: output $(sort -u spin.out | head -1)"
      [ "$(wc -c <trace4)" -gt 200000 ] || fail "Spin.java: a trace of $(wc -c <trace4) bytes"
      [ "$(probes trace4 | grep '^app\.Spin\.work(int)' | sort | uniq -c | awk '{ printf "%s %s %s,", $1, $2, $3 }')" = \
        "24000 app.Spin.work(int) 1,8000 app.Spin.work(int) 2,16000 app.Spin.work(int) 3," ] ||
        { fail "Spin.java: counts"; probes trace4 | sort | uniq -c; }
      java_merged Spin trace4
    else
      fail "Spin.java: instrumented or built"; cat out err jerr
    fi
  else
    fail "Calc.java: javac"; cat jerr
  fi
else
  echo "no JDK: the Java run time is not exercised"
fi

# Real programs: zlib's examples and GoogleTest's samples, instrumented with the shipped hooks,
# behave as the originals, and their traces name every function that ran. Which functions ran
# comes from the original built with -finstrument-functions, whose hook logs each entry.
cat >cyg.c <<'C'
#include <stdio.h>
#include <stdlib.h>
__attribute__((no_instrument_function)) void __cyg_profile_func_enter(void* fn, void* site) {
  static FILE* log;
  (void)site;
  if (!log) {
    const char* name = getenv("CYG_LOG");
    if (!name || !(log = fopen(name, "w"))) return;
    setvbuf(log, NULL, _IOLBF, 0);
  }
  fprintf(log, "%lx\n", (unsigned long)fn);
}
__attribute__((no_instrument_function)) void __cyg_profile_func_exit(void* fn, void* site) {
  (void)fn;
  (void)site;
}
C
gcc -c -o cyg.o cyg.c || fail "cyg.c"
CYG_FLAGS=(-w -no-pie -finstrument-functions -finstrument-functions-exclude-file-list=/usr/include)
ran_programs=0

# Names of the functions entered (log of addresses, program), without arguments, template
# arguments and return types; a test body stands for its TEST macro; constructors and
# destructors that the sources do not write are left out.
ran_names() {
  local log=$1 bin=$2 name cls
  nm -C --defined-only "$bin" |
    awk '{ a = $1; sub(/^0+/, "", a); $1 = ""; $2 = ""; sub(/^ +/, ""); print a "\t" $0 }' |
    LC_ALL=C sort -t$'\t' -k1,1 >syms
  LC_ALL=C sort -u "$log" | LC_ALL=C join -t$'\t' - syms | cut -f2 |
    sed -e 's/(anonymous namespace):://g' -e ':a' -e 's/<[^<>]*>//' -e 'ta' -e 's/(.*//' \
      -e 's/.* //' -e 's/.*_Test::TestBody$/TEST/' | grep -v '^_GLOBAL__\|^__static_init' |
    sort -u | while read -r name; do
      cls=${name%::*}
      cls=${cls##*::}
      case "$name" in
        *::"$cls" | *::"~$cls")
          grep -qF -- "${name##*::}(" "${@:3}" || continue ;;
      esac
      echo "$name"
    done
}
# Names in a trace, written as ran_names writes them: without the C++ signature and the source
# path a static function is named after.
trace_names() {
  probes "$1" | sed -e 's/ [0-9]*$//' -e 's/ (.*$//' -e 's|^.*\.[a-z]*/||' -e 's/^:://' \
    -e 's/^TEST_F$/TEST/' | sort -u
}

# label, cyg log, original program, trace, sources: every function that ran has probes.
check_names() {
  local label=$1 log=$2 bin=$3 trace=$4
  shift 4
  ran_names "$log" "$bin" "$@" >ran.$label
  trace_names "$trace" >traced.$label
  [ -s ran.$label ] || fail "$label: no function recorded as run"
  local missing
  missing=$(comm -23 ran.$label traced.$label)
  [ -z "$missing" ] || fail "$label: functions ran without probes: $missing"
}

ZEX=/usr/share/doc/zlib1g-dev/examples
if [ -r "$ZEX/zpipe.c" ] && [ -r "$ZEX/gun.c" ] && [ -r /usr/include/zlib.h ]; then
  ran_programs=1
  mkdir -p z && cp "$ZEX/zpipe.c" "$ZEX/gun.c" z/
  (cd z && "$INSTALL/bin/mvprobe" zpipe.c gun.c -lang C -batch) >out 2>err || fail "zlib: mvprobe"
  for p in zpipe gun; do
    gcc "${CYG_FLAGS[@]}" -o z/$p.orig z/$p.c cyg.o -lz &&
      gcc -w -I"$PROBE" -o z/$p.inst z/$p.inst.c kvt_trace.o -lz || fail "$p: build"
  done
  cat "$ZEX"/*.c >z/data
  for mode in "" -d; do
    input=z/data
    [ "$mode" = -d ] && input=z/packed.orig
    CYG_LOG=$WORK/z/cyg.zpipe$mode z/zpipe.orig $mode <$input >z/packed.orig$mode
    KVTTMP=$WORK/z/trace.zpipe$mode z/zpipe.inst $mode <$input >z/packed.inst$mode
    cmp -s z/packed.orig$mode z/packed.inst$mode || fail "zpipe $mode: output differs"
    check_names zpipe$mode z/cyg.zpipe$mode z/zpipe.orig z/trace.zpipe$mode z/zpipe.c
  done
  cmp -s z/data z/packed.orig-d || fail "zpipe: the round trip changed the data"
  gzip -c z/data >z/a.gz && cp z/a.gz z/b.gz
  CYG_LOG=$WORK/z/cyg.gun z/gun.orig z/a.gz >z/gun.orig.out 2>&1
  st_orig=$?
  KVTTMP=$WORK/z/trace.gun z/gun.inst z/b.gz >z/gun.inst.out 2>&1
  st_inst=$?
  [ "$st_orig" = "$st_inst" ] && cmp -s z/gun.orig.out z/gun.inst.out && cmp -s z/a z/b &&
    cmp -s z/a z/data || fail "gun: behaves differently"
  check_names gun z/cyg.gun z/gun.orig z/trace.gun z/gun.c
else
  echo "no zlib examples: zpipe and gun are not exercised"
fi

GTS=/usr/src/googletest/googletest/samples
if [ -r "$GTS/sample4_unittest.cc" ] && [ -r /usr/include/gtest/gtest.h ] &&
  echo 'int main() {}' | g++ -x c++ -o /dev/null - -lgtest_main -lgtest -pthread 2>/dev/null; then
  ran_programs=1
  mkdir -p gt
  cp "$GTS"/sample[1-4]*.cc "$GTS"/sample[1-4]*.h gt/
  # Sources and headers keep their names in the instrumented copy.
  (cd gt && "$INSTALL/bin/mvprobe" *.cc *.h -lang C++ -o inst -suffix '""' -batch) >out 2>err ||
    fail "samples: mvprobe"
  for n in 1 2 3 4; do
    srcs=(sample${n}_unittest.cc)
    [ -e gt/sample$n.cc ] && srcs=(sample$n.cc "${srcs[@]}")
    g++ "${CYG_FLAGS[@]}" -o gt/s$n.orig "${srcs[@]/#/gt/}" cyg.o -lgtest_main -lgtest -pthread &&
      g++ -w -I"$PROBE" -Igt/inst -o gt/s$n.inst "${srcs[@]/#/gt/inst/}" kvt_trace.o \
        -lgtest_main -lgtest -pthread || { fail "sample $n: build"; continue; }
    CYG_LOG=$WORK/gt/cyg$n gt/s$n.orig >gt/orig$n.out || fail "sample $n: the original fails"
    KVTTMP=$WORK/gt/trace$n gt/s$n.inst >gt/inst$n.out || fail "sample $n: the instrumented tests fail"
    # Test times may differ.
    diff <(sed 's/([0-9]* ms[^)]*)//' gt/orig$n.out) <(sed 's/([0-9]* ms[^)]*)//' gt/inst$n.out) ||
      fail "sample $n: output differs"
    check_names sample$n gt/cyg$n gt/s$n.orig gt/trace$n gt/sample$n*
  done
else
  echo "no GoogleTest samples: they are not exercised"
fi
[ "$ran_programs" = 1 ] || echo "no real programs could be had"

exit $((fails > 0))
