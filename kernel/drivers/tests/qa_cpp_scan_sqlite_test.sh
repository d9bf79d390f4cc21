#!/usr/bin/env bash
# qa_cpp_scan over the SQLite amalgamation, read by the C++ analysis: the run ends with status 0,
# the function table has a row for every function definition that ctags finds (ours may hold
# more: both branches of a conditional are read) and the summary step shows the functions whose
# complexity is out of bounds among the results. Skips (77) without the amalgamation or without
# ctags.
set -u
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_cpp_scan
here=$(cd "$(dirname "$0")" && pwd)
src=$("$here/../../../scripts/fetch-sqlite.sh") || { echo "SKIP: no sqlite3.c"; exit 77; }
command -v ctags >/dev/null || { echo "SKIP: no ctags"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/app"
ln -s "$src" "$work/app/sqlite3.c"
cat >"$work/checks.cfg" <<'CFG'
USERMETRIC functions one "proc value item { return 1 }"
METRIC functions function
METRIC functions ct_cyclo MINMAX 1 10
CFG
# The amalgamation's declaration macros, which are not preprocessed away: the benchmarks'
# configuration.
"$scan" -a "$work/app" -d "$work/out" -m "$work/checks.cfg" -p "$here/../../../bench/lib/qa_cpp_sqlite.conf" \
  >"$work/log" 2>&1
st=$?
[ "$st" = 0 ] || { echo "FAIL: status $st"; tail -20 "$work/log"; exit 1; }
rows=$(sed '1,/^DATA$/d' "$work/out/functions.dat" | wc -l)
expected=$(ctags -x --c-kinds=f --language-force=C "$src" | wc -l)
echo "function rows: $rows; ctags: $expected"
[ "$expected" -gt 0 ] && [ "$rows" -ge "$expected" ] || { echo "FAIL: too few function rows"; exit 1; }
complex=$(grep -cP '\t"ct_cyclo"\t' "$work/out/standards.chk")
echo "functions over their complexity bound: $complex"
[ "$complex" -gt 0 ] || { echo "FAIL: no complexity out of bounds in standards.chk"; exit 1; }
[ ! -f "$work/out/metrics.chk" ] || { echo "FAIL: metrics.chk left"; exit 1; }
echo "1 passed, 0 failed"
