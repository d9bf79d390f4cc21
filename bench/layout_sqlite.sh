#!/usr/bin/env bash
# Benchmark: the graph builder over a function workspace of every function of the model of
# mrv_c's archive of the SQLite amalgamation: Build, BuildViewGraph and the call-graph metrics of
# a root (the function with the most callees, or the one named).
#   bench/layout_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON> [root function]
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Target: the three steps together under 1 s.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir> [root function]}" mrv_layout_bench
shift
"$bench" "$archive" "$@"
