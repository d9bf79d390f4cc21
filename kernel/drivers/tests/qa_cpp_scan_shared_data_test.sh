#!/usr/bin/env bash
# qa_cpp_scan writing into a data folder that another run writes at the same time, and into
# tables that are device nodes: every table ends whole and a device stays a device.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_cpp_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

run() { "$scan" -a "$fixtures/app" -d "$1" -m "$fixtures/metrics.cfg" -ctrl >/dev/null 2>&1; }

# What one run alone writes; runs differ only in their date lines.
run "$work/alone" || fail "lone run: status $?"
files=$(cd "$work/alone" && ls)
[ -n "$files" ] || fail "lone run wrote nothing"
# The lack of cohesion of each class, which the summary step joins from the run's own table.
locm() { awk -F '\t' 'NR == 5 { for (i = 1; i <= NF; i++) if ($i == "cl_locm") c = i }
  c && d { print $c } /^DATA$/ { d = 1 }' "$1/classes.dat"; }
[ -n "$(locm "$work/alone")" ] || fail "lone run: no cl_locm values"
same() { diff -q <(grep -v '^DATE ' "$1") <(grep -v '^DATE ' "$2") >/dev/null; }
# A view table is whole when its names and types lines and every row have COLUMNS cells, and it
# has the rows of the lone run's table.
whole_table() {
  awk -v want="$(sed '1,/^DATA$/d' "$1" | wc -l)" -F '\t' '
    function bad() { wrong = 1; exit }
    NR == 1 && $0 != "VQL VIEW" { bad() }
    /^COLUMNS / && !n { n = $0; sub(/^COLUMNS /, "", n); n += 0; names = NR + 1; next }
    names && (NR == names || NR == names + 1) { if (NF != n + 1 || $NF != "") bad(); next }
    names && NR == names + 2 { if ($0 != "DATA") bad(); data = 1; next }
    data { rows++; if (NF != n) bad() }
    END { exit wrong || !(data && rows == want) }' "$2"
}
# A file is as a lone run writes it: a view table whole, any other file the same.
as_alone() {
  if [ "$(head -1 "$1")" = "VQL VIEW" ]; then whole_table "$1" "$2"; else same "$1" "$2"; fi
}

# --- two runs into one data folder, 40 rounds: every file whole, no temporary stays
for round in $(seq 40); do
  run "$work/shared" &
  first=$!
  run "$work/shared"
  second=$?
  wait "$first"
  [ $? = 0 ] && [ "$second" = 0 ] || fail "round $round: a run failed"
  for f in $files; do
    as_alone "$work/alone/$f" "$work/shared/$f" || fail "round $round: $f is not as a lone run's"
  done
  [ "$(cd "$work/shared" && ls)" = "$files" ] || fail "round $round: other files: $(ls "$work/shared")"
  [ "$(locm "$work/shared")" = "$(locm "$work/alone")" ] || fail "round $round: cl_locm $(locm "$work/shared")"
  [ "$fails" = 0 ] || break
done

# --- tables that are device nodes (made here; only root may) are written in place
if mkdir "$work/dev" && mknod "$work/dev/functions.dat" c 1 3 2>/dev/null &&
  mknod "$work/dev/module.dat" c 1 7 2>/dev/null; then
  run "$work/dev"
  [ -c "$work/dev/functions.dat" ] || fail "functions.dat (null device) is no device any more"
  [ -c "$work/dev/module.dat" ] || fail "module.dat (full device) is no device any more"
  grep -q "module.dat" "$work/dev/audit.log" || fail "the full device's write error is not reported"
  same "$work/alone/classes.dat" "$work/dev/classes.dat" || fail "the other tables are not as alone"
else
  echo "device nodes not tried: mknod is not allowed here"
fi

# --- a table of the C++ library (the call graph) on a full device: the run fails and says so
if echo "$files" | grep -qx functions_call.graph && mkdir "$work/full" &&
  mknod "$work/full/functions_call.graph" c 1 7 2>/dev/null; then
  "$scan" -a "$fixtures/app" -d "$work/full" -m "$fixtures/metrics.cfg" -ctrl >"$work/full.out" 2>&1 &&
    fail "a full call graph: status 0"
  grep -q "functions_call.graph" "$work/full.out" || fail "a full call graph: not reported"
  [ -c "$work/full/functions_call.graph" ] || fail "the full device is no device any more"
fi

[ "$fails" = 0 ] && echo "all passed"
[ "$fails" = 0 ]
