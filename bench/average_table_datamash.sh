#!/usr/bin/env bash
# Benchmark: the Average table's statistics (average, population deviation, minimum, maximum,
# shares within the limits and undefined) of a function workspace of every function of mrv_c's
# results over the SQLite amalgamation, over every function metric of the shipped default.ref
# (the table's "<all>" rows), beside GNU datamash (Debian's, installed with apt-get when
# missing) computing mean, pstdev, min and max per column of the same values exported as text,
# round by round in one process; prints both medians, the ratio and peak memory.
#   bench/average_table_datamash.sh <Release build dir configured with -DMRV_BENCH=ON>
# ROUNDS sets the number of rounds (5). The source comes from scripts/fetch-sqlite.sh (or
# MRV_SQLITE_C); skipped when it or datamash cannot be had.
# Target: at most 3 times datamash's time.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! command -v datamash >/dev/null; then
  { apt-get install -y datamash || { apt-get update && apt-get install -y datamash; }; } >/dev/null 2>&1 ||
    { echo "SKIP: datamash could not be installed"; exit 0; }
fi
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir>}" mrv_average_table_bench
sqlite_project "$work/sqlite.wkp"
echo "source: $src; archive: $(wc -c <"$archive") bytes"
"$bench" "$work/sqlite.wkp" "$build/ref/default.ref" "$build/bin" "$work" "${ROUNDS:-5}" || exit 1
# datamash's own peak memory over the same values, once more under GNU time.
if [ -x /usr/bin/time ] && [ -s "$work/values.tsv" ]; then
  columns=$(head -1 "$work/values.tsv" | awk -F'\t' '{ print NF }')
  # shellcheck disable=SC2046
  /usr/bin/time -f "%M" -o "$work/peak" datamash --narm $(seq 1 "$columns" |
    awk '{ printf "mean %d pstdev %d min %d max %d ", $1, $1, $1, $1 }') <"$work/values.tsv" >/dev/null &&
    awk '{ printf "datamash peak memory: %.1f MB\n", $1 / 1024 }' "$work/peak"
fi
