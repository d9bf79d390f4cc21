#!/usr/bin/env bash
# Benchmark: reading and importing the execution traces of repeated runs of the SQLite driver
# (ctools/analyzer/tests/fixtures/sqlite_driver.c over the amalgamation instrumented by
# mrv_c -cond -inst and built with the probe run time's KVT_TRACE), about 50 MB in all, each file
# one text, into tests of the project loaded from a ".wkp"; beside mawk counting the same records
# per component and DDP (lib/trace_count.awk) over the same files, round by round in one
# process. Fair: both read every record of the same files and count the DDP hits, calls and
# vectors under the component field as written (the import also resolves the field, finds each
# in the project and raises the test's and the project's counters; the counter keeps only its
# tallies); the hits of both are compared.
# Prints both median times, the ratio, each one's own peak memory and whether the DDP hits agree;
# status 1 when they differ or the import reports an error.
#   bench/trace_import_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it, gcc or mawk
# cannot be had. ROUNDS sets the number of rounds (5), TRACE_MB the size of all traces (50).
# Target: at most mawk's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
bench=$build/bench/mrv_trace_import_bench
# MRV_C may name the mrv_c that instruments the driver (its speed is not measured).
mrv_c=${MRV_C:-$build/bin/mrv_c}
[ -x "$bench" ] || { echo "no bench/mrv_trace_import_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
command -v mawk >/dev/null || { echo "SKIP: mawk not available"; exit 0; }
bench_work
# shellcheck source=lib/sqlite_driver.sh
. "$here/lib/sqlite_driver.sh"
bench_sqlite_driver "$mrv_c"
limit=$(( ${TRACE_MB:-50} * 1048576 ))
total=0 n=0
traces=()
while [ "$total" -lt "$limit" ]; do
  n=$((n + 1))
  KVTTMP=$work/run$n.trc ./driver >/dev/null || { echo "the driver failed"; exit 1; }
  traces+=("$work/run$n.trc")
  total=$((total + $(wc -c <"run$n.trc")))
done
bench_sqlite_wkp audit
echo "trace import on $n runs of the SQLite driver ($((total / 1048576)) MB)"
TMPDIR=$work "$bench" "$work/sqlite.wkp" "${ROUNDS:-5}" "$here/lib/trace_count.awk" "${traces[@]}"
