#!/usr/bin/env bash
# Benchmark: mrv_c over the SQLite amalgamation, timed beside gcc -fsyntax-only on the same file in
# the same run (paired rounds, medians); prints the ratios of wall and processor time and both
# peak memories.
#   bench/mrv_c_sqlite.sh <Release build dir>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# ROUNDS sets the number of paired rounds (5). Target: mrv_c at most 0.6 of gcc's wall time.
#
# Why the pair is fair: both start from the raw sqlite3.c under the same language standard
# (-std=c99, the dialect mrv_c is given), both preprocess it (gcc within itself, mrv_c through the
# outside preprocessor it starts, whose time is mrv_c's as a user waits for it and is counted in
# its wall and processor time) and both read the whole translation unit with a C grammar; gcc's
# semantic analysis stands against mrv_c's metrics and the archive and metric file it writes, and
# neither makes code. The outside preprocessor alone (full_prepro) is timed in the same rounds: it
# runs beside mrv_c, so mrv_c's wall time cannot fall below it. mrv_c's peak memory is that of the
# largest of its processes, the system preprocessor's included.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
prepro=$build/bin/full_prepro
[ -x "$mrv_c" ] && [ -x "$prepro" ] || { echo "no mrv_c or full_prepro in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
bench_sqlite_and_gcc
bench_work
cd "$work" || exit 2

# One checked run first: timings of a run that failed would mean nothing.
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
gcc -fsyntax-only -w -std=c99 "$src" || { echo "gcc -fsyntax-only failed on $src"; exit 1; }
echo "mrv_c on $src ($(wc -l <"$src") lines): $(grep -c '^\*MO\*$' "$work/out/sqlite3.sta") functions"
paired_measure times "${ROUNDS:-5}" gcc -- gcc -fsyntax-only -w -std=c99 "$src" \
  --- mrv_c -- "$mrv_c" -dial c99 -nodate -o "$work/out" "$src" \
  --- full_prepro -- "$prepro" -C -dial c99 -trigraphs -ddef "$build/util/C99.def" "$src" || exit 1
paired_line times gcc -
paired_line times mrv_c 0.6
paired_line times full_prepro -
