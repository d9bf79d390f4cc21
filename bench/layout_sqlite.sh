#!/usr/bin/env bash
# Benchmark: the graph builder over a function workspace of every function of the model of
# mrv_c's archive of the SQLite amalgamation: Build, BuildViewGraph and the call-graph metrics of
# a root (the function with the most callees, or the one named).
#   bench/layout_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON> [root function]
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Target: the three steps together under 1 s.
set -u
build=$(cd "${1:?usage: $0 <Release build dir> [root function]}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
bench=$build/bench/mrv_layout_bench
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
[ -x "$bench" ] || { echo "no bench/mrv_layout_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }

# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
shift
"$bench" "$work/out/sqlite3.sta" "$@"
