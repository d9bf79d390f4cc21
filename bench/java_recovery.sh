#!/usr/bin/env bash
# Benchmark: recovery and deep nesting of the Java parser through qa_java_scan -adt -rc. A generic
# class of 2,000 private fields of a generic type (the forms that open trials in real code) with
# one broken statement after them is timed beside the same class without the error (paired runs,
# medians; ratio and peak memory of each), and every field must stay a browser row; 20,000 nested
# ifs must end, refused with a message and status 1, in bounded time, and a sum of 200,000 terms in
# time linear in its length (past the parser's bound on nested trials it is one syntax error, in
# audit.log).
#   bench/java_recovery.sh <build dir>
# ROUNDS sets the number of paired rounds (5). Targets: the broken file under a second and at
# most twice the error-free one.
set -u
build=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 2
scan=$build/bin/qa_java_scan
[ -x "$scan" ] || { echo "no bin/qa_java_scan in $build"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_work

mkdir -p "$work/clean" "$work/broken" "$work/deep" "$work/sum"
fields=$(for i in $(seq 2000); do printf '  private List<String> f%d;\n' "$i"; done)
head='class A<E> extends B<E> {'
printf '%s\n%s\n  void m() { x = 1; }\n  int after;\n}\n' "$head" "$fields" >"$work/clean/A.java"
printf '%s\n%s\n  void m() { x = 1 +; }\n  int after;\n}\n' "$head" "$fields" >"$work/broken/A.java"
python3 -c "print('class D { void f() {\n' + 'if (a) {\n' * 20000 + 'x();\n' + '}\n' * 20000 + '} }')" \
  >"$work/deep/D.java"
python3 -c "print('class S { int f() { return ' + ' + '.join(['a'] * 200000) + '; } }')" >"$work/sum/S.java"

echo "qa_java_scan -adt -rc: 2,000 fields, without and with one broken statement after them"
paired_measure "$work/times" "${ROUNDS:-5}" \
  clean -- "$scan" -a "$work/clean" -d "$work/out_clean" -adt -rc \
  --- broken -- "$scan" -a "$work/broken" -d "$work/out_broken" -adt -rc || exit 1
paired_line "$work/times" clean -
paired_line "$work/times" broken 2
kept=$(grep -cP '\t"var(-private)?"\t' "$work/out_broken/browser.dat")
echo "  fields kept as browser rows: $kept of 2001"
time=$(paired_field "$work/times" broken 2)
awk -v t="$time" 'BEGIN { exit !(t < 1) }' || echo "  OVER: the broken file takes $time s"

refused() {
  local start end status
  start=$(date +%s.%N)
  "$scan" -a "$work/$2" -d "$work/out_$2" -rc >"$work/$2.log" 2>&1
  status=$?
  end=$(date +%s.%N)
  echo "  $1: status $status in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s:" \
    "$(grep -o 'nested deeper than [0-9]* levels' "$work/$2.log")" \
    "$(grep -c 'syntax error' "$work/out_$2/audit.log") syntax error(s)"
}
refused "20,000 nested ifs" deep
refused "a sum of 200,000 terms" sum
