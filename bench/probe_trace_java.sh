#!/usr/bin/env bash
# Benchmark: a Java workload (lib/ProbeWork.java: sorting, a word count and an expression
# evaluator, ROUNDS_OF_WORK rounds, 20) instrumented by mvprobe with the installation's hooks
# and run with the probe run time (util/probe/kvt/KvtTrace.java), its trace written to a file,
# beside the same program compiled from its own source. Fair: both are javac's classes of the
# same source run by the same JVM on the same input and print the same figure; the instrumented
# one also records every probe it passes (the trace removed before each run, as a test run
# writes a fresh one). Paired rounds (lib/paired.py); prints both median times, the ratio, both
# peak memories and the trace's size.
#   bench/probe_trace_java.sh <build dir>
# Skipped when javac or java cannot be had. ROUNDS sets the number of rounds (5).
set -u
build=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 2
probe=$build/util/probe
[ -x "$build/bin/mvprobe" ] || { echo "no mvprobe in $build/bin"; exit 2; }
[ -f "$probe/kvt/KvtTrace.java" ] || { echo "no Java probe run time in $probe"; exit 2; }
command -v javac >/dev/null && command -v java >/dev/null || { echo "SKIP: no JDK"; exit 0; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p app plain inst
cp "$here/lib/ProbeWork.java" app/
MRV_UTIL=$build/util "$build/bin/mvprobe" app/ProbeWork.java -lang Java -o inst/app -suffix '""' \
  -batch >mvprobe.out 2>&1 || { echo "mvprobe failed:"; tail -20 mvprobe.out; exit 1; }
javac -d plain app/ProbeWork.java && javac -d inst "$probe/kvt/KvtTrace.java" inst/app/ProbeWork.java ||
  { echo "javac failed"; exit 1; }
n=${ROUNDS_OF_WORK:-20}
# Both print the same figure: the probes change nothing the program does.
java -cp plain app.ProbeWork "$n" >plain.out && KVTTMP=$work/run.trc java -cp inst app.ProbeWork "$n" >inst.out ||
  { echo "a build failed on the workload"; exit 1; }
cmp -s plain.out inst.out || { echo "the two builds print different figures"; exit 1; }
echo "the Java workload, $n rounds"
paired_measure "$work/m" "${ROUNDS:-5}" \
  plain -- java -cp plain app.ProbeWork "$n" \
  --- probe -- sh -c "rm -f run.trc; KVTTMP=$work/run.trc java -cp inst app.ProbeWork $n" || exit 1
paired_line "$work/m" plain -
paired_line "$work/m" probe -
echo "  written: trace $(($(wc -c <run.trc) / 1024)) KB"
tail -c 2 run.trc | grep -q '^#$' || { echo "the trace does not end with its end record"; exit 1; }
