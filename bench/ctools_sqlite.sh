#!/usr/bin/env bash
# Benchmark: mrv_c and mrv_norms_c on the SQLite amalgamation, each timed beside
# gcc -fsyntax-only on the same file in the same run (paired runs, medians); prints the ratios
# and each run's peak memory.
#   bench/ctools_sqlite.sh <Release build dir>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# ROUNDS sets the number of paired rounds (5). Targets: mrv_c at most 0.6 of gcc's wall time (as in
# mrv_c_sqlite.sh); mrv_norms_c at most twice gcc's; a run of mrv_norms_c that reuses its cache at
# most a fifth of a plain run.
#
# Why the pair is fair: as in mrv_c_sqlite.sh (both read the raw file and preprocess it, the
# outside preprocessor's time counted as mrv_c's), under GNU C on both sides (gcc's default
# dialect, mrv_c's -dial gnu) where mrv_c_sqlite.sh takes C99 on both; so the two scripts' figures
# for mrv_c differ only by the dialect.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_ctools "$build"
bench_sqlite_and_gcc
bench_work
cd "$work" || exit 2
ln -s "$src" sqlite3.c
mkdir -p out inst
printf -- '-dial gnu "sqlite3.c"\n' >plain.txt
printf -- '-dial gnu -cacheon "sqlite3.c"\n' >fill.txt
printf -- '-dial gnu -cacheon -noupdate "sqlite3.c"\n' >reuse.txt

# Checked runs first: timings of a run that failed would mean nothing. The first -cacheon run
# makes the cache that the reuse runs read.
check() {
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 && return 0
  echo "$name failed (status $?):"
  tail -20 "$work/$name.log"
  exit 1
}
check mrv_c "$mrv_c" -dial gnu -nodate -o out sqlite3.c
check mrv_c_inst "$mrv_c" -dial gnu -nodate -cond -inst -o inst sqlite3.c
check norms "$norms" plain.txt "$rules" plain.tab
check norms_fill "$norms" fill.txt "$rules" fill.tab
grep -q "Loading cache information" <("$norms" reuse.txt "$rules" reuse.tab 2>&1) ||
  { echo "mrv_norms_c did not reuse its cache"; exit 1; }

echo "mrv_c and mrv_norms_c on $src ($(wc -l <sqlite3.c) lines)"
rounds=${ROUNDS:-5}
paired_measure times "$rounds" gcc -- gcc -fsyntax-only -w sqlite3.c \
  --- mrv_c -- "$mrv_c" -dial gnu -nodate -o out sqlite3.c \
  --- mrv_c_inst_mcdc -- "$mrv_c" -dial gnu -nodate -cond -inst -o inst sqlite3.c \
  --- mrv_norms_c -- "$norms" plain.txt "$rules" plain.tab \
  --- mrv_norms_c_reuse -- "$norms" reuse.txt "$rules" reuse.tab || exit 1
paired_line times gcc -
paired_line times mrv_c 0.6
paired_line times mrv_c_inst_mcdc -
paired_line times mrv_norms_c 2.0
paired_line times mrv_norms_c_reuse -
# The reuse run against the plain run, paired the same way.
paired_measure reuse "$rounds" mrv_norms_c -- "$norms" plain.txt "$rules" plain.tab \
  --- mrv_norms_c_reuse -- "$norms" reuse.txt "$rules" reuse.tab || exit 1
echo "mrv_norms_c reusing its cache ($(du -k cache | tail -1 | cut -f1) KB) against a plain run:"
paired_line reuse mrv_norms_c_reuse 0.2
