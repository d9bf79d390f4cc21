#!/usr/bin/env bash
# Benchmark: the HTML report of the SQLite driver's project after its run
# (ctools/analyzer/tests/fixtures/sqlite_driver.c over the amalgamation instrumented by
# mrv_c -cond -inst, built with the probe run time's KVT_TRACE; its trace imported into a test),
# written from the shipped template install/models/Coverwise/report.htm; beside genhtml (Debian's
# lcov, installed with apt-get when missing) writing its HTML report of the same driver built
# with gcc --coverage and run, its counts captured by lcov. Fair: both report one run of the same
# program over the same sources, every function of sqlite3.c with its coverage and the state of
# each of its branches (the report's DDPs; genhtml's branch coverage, switched on in the capture
# and the report since both leave it off by default). genhtml also writes the annotated source
# text, the report the MC/DC decisions and the tests. Round by round in one process; prints both
# median times, the ratio and each process's own peak memory (genhtml's through GNU time; the
# report's that of the program that loaded the project, imported the trace and wrote it).
#   bench/report_genhtml_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it, gcc or lcov
# cannot be had. ROUNDS sets the number of rounds (5).
# Target: at most genhtml's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
bench=$build/bench/mrv_report_bench
# MRV_C may name the mrv_c that instruments the driver (its speed is not measured).
mrv_c=${MRV_C:-$build/bin/mrv_c}
[ -x "$bench" ] || { echo "no bench/mrv_report_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
if ! command -v genhtml >/dev/null || ! command -v lcov >/dev/null; then
  { apt-get install -y lcov || { apt-get update && apt-get install -y lcov; }; } >/dev/null 2>&1 ||
    { echo "SKIP: lcov could not be installed"; exit 0; }
fi
bench_work
# shellcheck source=lib/sqlite_driver.sh
. "$here/lib/sqlite_driver.sh"
bench_sqlite_driver "$mrv_c"
bench_sqlite_wkp audit test
KVTTMP=$work/run.trc ./driver >/dev/null || { echo "the driver failed"; exit 1; }
mkdir -p gcov
cp "$src" gcov/sqlite3.c
(cd gcov && gcc -O1 -w --coverage -o driver "$here/../ctools/analyzer/tests/fixtures/sqlite_driver.c" \
  sqlite3.c -lm -lpthread -ldl) || { echo "the driver does not build with --coverage"; exit 1; }
(cd gcov && ./driver >/dev/null) || { echo "the --coverage driver failed"; exit 1; }
lcov -q -c -d gcov --rc lcov_branch_coverage=1 -o total.info >/dev/null 2>&1 ||
  { echo "lcov -c failed"; exit 1; }
grep -q '^BRDA:' total.info || { echo "lcov captured no branch counts"; exit 1; }
echo "HTML report of the SQLite driver's run ($(($(wc -c <run.trc) / 1048576)) MB of trace)"
TMPDIR=$work "$bench" "$work/sqlite.wkp" "$work/run.trc" \
  "$here/../install/models/Coverwise/report.htm" "$work/total.info" "${ROUNDS:-5}"
