#!/usr/bin/env bash
# Benchmark: the computed-metric engines over the model of mrv_c's archive of the SQLite
# amalgamation: successor lists, ct_path of every function and the class sums, then the
# inheritance and call graph passes; prints each step, the slowest function and peak memory.
#   bench/metric_engine_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: lists, paths and sums under 2 s with no function over 0.3 s; both graph passes
# under 3 s.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
bench=$build/bench/mrv_metric_bench
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
[ -x "$bench" ] || { echo "no bench/mrv_metric_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }

# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
echo "source: $src; archive: $(wc -c <"$work/out/sqlite3.sta") bytes"
# The engines write no debug files here: their switches stay off.
"$bench" "$work/out/sqlite3.sta"
