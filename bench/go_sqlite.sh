#!/usr/bin/env bash
# Benchmark: Go over the SQLite driver (ctools/analyzer/tests/fixtures/sqlite_driver.c over the
# amalgamation instrumented by mrv_c -cond -inst, built with the probe run time's KVT_TRACE), its
# trace imported live from the standard-pipe channel as each chunk comes; beside the same driver
# whose channel socat copies into a file, round by round in one process. Prints both median
# times, the ratio, peak memory.
#   bench/go_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it, gcc or socat
# cannot be had. ROUNDS sets the number of rounds (5), RUNS the driver runs per round (4).
# Target: at most 1.5 times socat's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
bench=$build/bench/mrv_go_bench
mrv_c=${MRV_C:-$build/bin/mrv_c}
[ -x "$bench" ] || { echo "no bench/mrv_go_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
command -v socat >/dev/null || { echo "SKIP: socat not available"; exit 0; }
bench_work
# shellcheck source=lib/sqlite_driver.sh
. "$here/lib/sqlite_driver.sh"
bench_sqlite_driver "$mrv_c"
bench_sqlite_wkp audit test
KVTTMP=$work/one.trc ./driver >/dev/null || { echo "the driver failed"; exit 1; }
echo "Go on ${RUNS:-4} runs a round of the SQLite driver ($(($(wc -c <one.trc) / 1048576)) MB of trace each)"
TMPDIR=$work "$bench" "$build" "$work/sqlite.wkp" "$work/driver" "${RUNS:-4}" "${ROUNDS:-5}"
