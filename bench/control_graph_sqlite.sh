#!/usr/bin/env bash
# Benchmark: the viewer's control graphs (ComputeAll, then Build) of every function of mrv_c's
# archive of the SQLite amalgamation; prints the total, the slowest function and peak memory.
#   bench/control_graph_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: under 10 s in all; no function over 2 s unless it is past the table's room (10511).
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
bench=$build/bench/mrv_control_graph_bench
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
[ -x "$bench" ] || { echo "no bench/mrv_control_graph_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }

# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
"$bench" "$work/out/sqlite3.sta"
