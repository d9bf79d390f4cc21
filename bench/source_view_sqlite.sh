#!/usr/bin/env bash
# Benchmark: showing a 200,000-line source file (the first 200,000 lines of the SQLite
# amalgamation) in the viewer's source window, beside tclsh sourcing the installation's
# encoding script and running get_lines alone on the same file, round by round in one process.
#   bench/source_view_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON> [lines]
# ROUNDS sets the number of rounds (5). Skipped without tclsh or the amalgamation.
# Target: at most 2 times tclsh's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir> [lines]}" && pwd) || exit 2
bench=$build/bench/mrv_source_view_bench
[ -x "$bench" ] || { echo "no bench/mrv_source_view_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
command -v tclsh >/dev/null || { echo "SKIP: tclsh not available"; exit 0; }
src=$("$(dirname "$0")/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
head -n "${2:-200000}" "$src" > "$work/sqlite3_part.c"
"$bench" "$build/bin" "$work/sqlite3_part.c" "${ROUNDS:-5}"
