#!/usr/bin/env bash
# Benchmark: an SQL workload (lib/sqlite_workload.awk, STATEMENTS statements, 640) run by the
# SQLite amalgamation instrumented with mrv_c -cond -inst and linked with the installation's
# probe run time (util/probe, KVT_TRACE), its trace written to a file, beside the same program
# built with gcc --coverage writing its .gcda. Fair: both builds are gcc -O1 of the same sources
# and driver (lib/sqlite_sql.c), run on the same workload, each recording its coverage of every
# run to a file (the trace removed before each run, as a test run writes a fresh one; the .gcda
# merged as gcc's run time does). Paired rounds (lib/paired.py); prints both median times, the
# ratio, both peak memories and the sizes of what each wrote.
#   bench/probe_trace_sqlite.sh <build dir>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it or gcc
# cannot be had. ROUNDS sets the number of rounds (5).
# Target: at most 20 times the --coverage build's time.
set -u
build=$(cd "${1:?usage: $0 <build dir>}" && pwd) || exit 2
# MRV_C may name the mrv_c that instruments the copy (its speed is not measured).
mrv_c=${MRV_C:-$build/bin/mrv_c}
probe=$build/util/probe
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
[ -f "$probe/kvt_trace.c" ] || { echo "no probe run time in $probe"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
bench_work
cd "$work" || exit 1
mkdir -p kvt gcov
cp "$src" kvt/sqlite3.c
cp "$src" gcov/sqlite3.c
awk -v n="${STATEMENTS:-640}" -f "$here/lib/sqlite_workload.awk" >workload.sql
(cd kvt && "$mrv_c" -dial gnu -nodate -cond -inst sqlite3.c >mrv_c.out 2>&1) ||
  { echo "mrv_c failed:"; tail -20 kvt/mrv_c.out; exit 1; }
gcc -O1 -w -DKVT_TRACE -I"$probe" -o kvt/driver "$here/lib/sqlite_sql.c" kvt/sqlite3.inst.c \
  "$probe/kvt_probe.c" "$probe/kvt_trace.c" -lm -lpthread -ldl ||
  { echo "the instrumented driver does not build"; exit 1; }
(cd gcov && gcc -O1 -w --coverage -o driver "$here/lib/sqlite_sql.c" sqlite3.c -lm -lpthread -ldl) ||
  { echo "the driver does not build with --coverage"; exit 1; }
# Both print the same rows: the probes change nothing the program does.
kvt/driver workload.sql >kvt.out && gcov/driver workload.sql >gcov.out ||
  { echo "a driver failed on the workload"; exit 1; }
cmp -s kvt.out gcov.out || { echo "the two builds print different rows"; exit 1; }
echo "$(grep -c ';$' workload.sql) SQL statements over the SQLite amalgamation"
paired_measure "$work/m" "${ROUNDS:-5}" \
  gcov -- sh -c 'gcov/driver workload.sql >/dev/null' \
  --- probe -- sh -c "rm -f run.trc; KVTTMP=$work/run.trc kvt/driver workload.sql >/dev/null" || exit 1
paired_line "$work/m" gcov -
paired_line "$work/m" probe 20
echo "  written: trace $(($(wc -c <run.trc) / 1024)) KB, .gcda $(($(cat gcov/*.gcda | wc -c) / 1024)) KB"
tail -c 2 run.trc | grep -q '^#$' || { echo "the trace does not end with its end record"; exit 1; }
