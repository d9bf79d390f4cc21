#!/usr/bin/env bash
# Benchmark: loading mrv_c's results over the SQLite amalgamation through the API root from a
# project file (one archive and its metric file, the shipped default.ref, module "audit"), then
# rating every component against the quality model; prints both times and peak memory.
#   bench/load_project_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: both steps together under 3 s, peak memory under 300 MB.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive_bench "${1:?usage: $0 <Release build dir>}" mrv_load_bench
sqlite_project "$work/sqlite.wkp"
echo "source: $src; archive: $(wc -c <"$archive") bytes"
"$bench" "$work/sqlite.wkp"
