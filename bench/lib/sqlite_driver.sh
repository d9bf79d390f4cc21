# The instrumented SQLite driver of the coverage benchmarks.
# bench_sqlite_driver MRV_C: in $work, instruments the amalgamation ($src, see setup.sh) with
#   mrv_c -cond -inst, builds ./driver (ctools/analyzer/tests/fixtures/sqlite_driver.c) against
#   the probe run time with KVT_TRACE, and puts the archive in out/; exits 1 when a step fails.
# bench_sqlite_wkp MODULES...: writes $work/sqlite.wkp over sqlite3.c and out/ with the modules.
bench_sqlite_driver() {
  local root probe
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  probe=$root/install/util/probe
  cd "$work" || exit 1
  cp "$src" sqlite3.c
  "$1" -dial gnu -nodate -cond -inst sqlite3.c >mrv_c.out 2>&1 ||
    { echo "mrv_c failed:"; tail -20 mrv_c.out; exit 1; }
  gcc -O1 -w -DKVT_TRACE -I"$probe" -o driver "$root/ctools/analyzer/tests/fixtures/sqlite_driver.c" \
    sqlite3.inst.c "$probe/kvt_probe.c" "$probe/kvt_trace.c" -lm -lpthread -ldl ||
    { echo "the instrumented driver does not build"; exit 1; }
  mkdir -p out && mv sqlite3.sta out/
}
bench_sqlite_wkp() {
  local modules="" m
  for m in "$@"; do modules="$modules \"$m\""; done
  cat >"$work/sqlite.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/sqlite.wkp"
fileref 2 0 0 0 "$work/sqlite3.c" ""
prop 1 0 "@MRV:DATA_DIR" "$work/out"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:MODULES"$modules
prop 1 0 "@MRV:STATE_audit" "ok"
WKP
}
