#!/usr/bin/env bash
# Benchmark: the kernel's C parser (libsyn_c) on the preprocessed SQLite amalgamation, timed
# beside gcc -fsyntax-only on the same preprocessed file in the same run (paired runs, medians);
# prints the ratio and the parser's peak memory.
#   bench/c_parse_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# ROUNDS sets the number of paired rounds (5). Target: at most half gcc's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
parse=$build/bench/mrv_c_parse_bench
[ -x "$parse" ] || { echo "no bench/mrv_c_parse_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
# shellcheck source=lib/paired.sh
. "$here/lib/paired.sh"
bench_sqlite_and_gcc
bench_work

gcc -E -P -o "$work/sqlite3.i" "$src" || { echo "gcc -E failed"; exit 1; }
"$parse" "$work/sqlite3.i" || { echo "the parser failed on $work/sqlite3.i"; exit 1; }
echo "kernel C parser on preprocessed $src ($(wc -l <"$work/sqlite3.i") lines)"
paired_measure "$work/times" "${ROUNDS:-5}" gcc -- gcc -fsyntax-only -w "$work/sqlite3.i" \
  --- libsyn_c -- "$parse" "$work/sqlite3.i" || exit 1
paired_line "$work/times" gcc -
paired_line "$work/times" libsyn_c 0.5
