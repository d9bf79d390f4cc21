#!/usr/bin/env bash
# Benchmark: the viewer's control graphs (ComputeAll, then Build) of every function of mrv_c's
# archive of the SQLite amalgamation; prints the total, the slowest function and peak memory.
#   bench/control_graph_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: under 10 s in all; no function over 2 s unless it is past the table's room (10511).
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir>}" mrv_control_graph_bench
"$bench" "$archive"
