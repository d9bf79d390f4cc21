#!/usr/bin/env bash
# Benchmark: the results viewer started on a coverage project of SQLite, its window shown: modules
# "audit" and "test" over the archive of the amalgamation instrumented by mrv_c -cond -inst and the
# ".dyn" files of two runs of the SQLite driver (ctools/analyzer/tests/fixtures/sqlite_driver.c,
# built with the probe run time's KVT_TRACE, each trace made a ".dyn" by mvmerge).
#   bench/coverage_project_sqlite.sh <Release build dir configured with -DMRV_BENCH=ON>
# The source comes from scripts/fetch-sqlite.sh (or MRV_SQLITE_C); skipped when it or gcc cannot
# be had. ROUNDS sets the number of rounds (3). Target: under 10 s.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
bench=$build/bench/mrv_open_project_bench
mvmerge=$build/bin/mvmerge
# MRV_C may name the mrv_c that instruments the driver (its speed is not measured).
mrv_c=${MRV_C:-$build/bin/mrv_c}
[ -x "$bench" ] || { echo "no bench/mrv_open_project_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
[ -x "$mrv_c" ] && [ -x "$mvmerge" ] || { echo "no mrv_c or mvmerge in $build/bin"; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_sqlite_and_gcc
bench_work
# shellcheck source=lib/sqlite_driver.sh
. "$here/lib/sqlite_driver.sh"
bench_sqlite_driver "$mrv_c"
# The audit module reads the metric file beside the archive.
[ -f sqlite3.mtr ] && mv sqlite3.mtr out/
for n in 1 2; do
  KVTTMP=$work/run$n.trc ./driver >/dev/null || { echo "the driver failed"; exit 1; }
  echo "run$n.trc" >one.lst
  "$mvmerge" -dyn one.lst "run$n.dyn" >/dev/null 2>&1 || { echo "mvmerge failed on run $n"; exit 1; }
done
cat >"$work/sqlite.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/sqlite.wkp"
fileref 2 0 0 0 "$work/sqlite3.c" ""
fileref 3 0 0 0 "$work/run1.dyn" ""
fileref 4 0 0 0 "$work/run2.dyn" ""
prop 1 0 "@MRV:DATA_DIR" "$work/out"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:MODULES" "audit" "test"
prop 1 0 "@MRV:STATE_audit" "ok"
prop 1 0 "@MRV:STATE_test" "ok"
WKP
echo "coverage project of SQLite: $(wc -c <out/sqlite3.sta) bytes of archive," \
  "$(($(wc -c <run1.dyn) + $(wc -c <run2.dyn))) bytes of .dyn"
HOME=$work XDG_CONFIG_HOME=$work/config "$bench" "$build/bin" "$work/sqlite.wkp" "${ROUNDS:-3}"
