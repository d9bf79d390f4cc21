#!/usr/bin/env bash
# Benchmark: the computed-metric engines over the model of mrv_c's archive of the SQLite
# amalgamation: successor lists, ct_path of every function and the class sums, then the
# inheritance and call graph passes; prints each step, the slowest function and peak memory.
#   bench/metric_engine_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: lists, paths and sums under 2 s with no function over 0.3 s; both graph passes
# under 3 s.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir>}" mrv_metric_bench
echo "source: $src; archive: $(wc -c <"$archive") bytes"
# The engines write no debug files here: their switches stay off.
"$bench" "$archive"
