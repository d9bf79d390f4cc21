#!/usr/bin/env bash
# Benchmark: loading mrv_c's results over the SQLite amalgamation through the API root from a
# project file (one archive and its metric file, the shipped default.ref, module "audit"), then
# rating every component against the quality model; prints both times and peak memory.
#   bench/load_project_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it cannot be had.
# Targets: both steps together under 3 s, peak memory under 300 MB.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
mrv_c=$build/bin/mrv_c
bench=$build/bench/mrv_load_bench
[ -x "$mrv_c" ] || { echo "no mrv_c in $build/bin"; exit 2; }
[ -x "$bench" ] || { echo "no bench/mrv_load_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
[ -f "$build/ref/default.ref" ] || { echo "no ref/default.ref in $build"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$("$here/../scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 0; }

# shellcheck source=lib/sqlite_archive.sh
. "$here/lib/sqlite_archive.sh"
sqlite_archive "$mrv_c" "$src" "$work/out" || exit 1
echo "source: $src; archive: $(wc -c <"$work/out/sqlite3.sta") bytes"
cat >"$work/sqlite.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/sqlite.wkp"
fileref 2 0 0 0 "$src" ""
fileref 3 0 0 0 "$build/ref/default.ref" ""
prop 1 0 "@MRV:DATA_DIR" "$work/out"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:MODULES" "audit"
prop 1 0 "@MRV:STATE_audit" "ok"
WKP
"$bench" "$work/sqlite.wkp"
