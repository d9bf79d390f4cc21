#!/usr/bin/env bash
# qa_cpp_scan over the SQLite amalgamation, read by the C++ analysis: the run ends with status 0;
# every function definition that ctags finds has a row of its name that starts on its line and
# ends on its last line (the listing names each one that does not; ours may hold more rows:
# both branches of a conditional are read); and the summary step shows the functions whose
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
METRIC functions start
METRIC functions stop
METRIC functions line
METRIC functions ct_cyclo MINMAX 1 10
CFG
# The amalgamation's declaration macros, which are not preprocessed away: the benchmarks'
# configuration.
"$scan" -a "$work/app" -d "$work/out" -m "$work/checks.cfg" -p "$here/../../../bench/lib/qa_cpp_sqlite.conf" \
  >"$work/log" 2>&1
st=$?
[ "$st" = 0 ] || { echo "FAIL: status $st"; tail -20 "$work/log"; exit 1; }
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Name, first line, stop offset of every row.
awk -F'\t' '/^COLUMNS/ { c = 1; next } c == 1 { for (i = 1; i <= NF; i++) at[$i] = i; c = 2; next }
  $0 == "DATA" { d = 1; next }
  d { n = $at["function"]; gsub(/"/, "", n); print n "\t" $at["line"] "\t" $at["stop"] }' \
  "$work/out/functions.dat" >"$work/rows"
# Name, first line, last line of every function definition ctags finds.
ctags --sort=no --c-kinds=f --language-force=C --fields=+ne -o - "$src" |
  awk -F'\t' '{ l = ""; e = ""
    for (i = 4; i <= NF; i++) { if ($i ~ /^line:/) l = substr($i, 6); if ($i ~ /^end:/) e = substr($i, 5) }
    print $1 "\t" l "\t" e }' >"$work/ctags"
found=$(wc -l <"$work/ctags")
# One line per function ctags finds: "ok", "missing" (no row of its name starts on its line) or
# "span" (such rows end elsewhere: their last lines follow).
LC_ALL=C awk -F'\t' '
  FILENAME == ARGV[1] { off[FNR] = total; total += length($0) + 1; lines = FNR; next }
  FILENAME == ARGV[2] {
    lo = 1; hi = lines  # the line of the stop offset
    while (lo < hi) { mid = int((lo + hi + 1) / 2); if (off[mid] <= $3 - 1) lo = mid; else hi = mid - 1 }
    ends[$1 "\t" $2] = ends[$1 "\t" $2] " " lo; next }
  { key = $1 "\t" $2
    if (!(key in ends)) print "missing\t" $0
    else if (index(ends[key] " ", " " $3 " ") == 0) print "span\t" $0 "\tends:" ends[key]
    else print "ok\t" $0 }' "$src" "$work/rows" "$work/ctags" >"$work/listing"
grep -v '^ok' "$work/listing"
missing=$(grep -c '^missing' "$work/listing")
spans=$(grep -c '^span' "$work/listing")
echo "ctags functions: $found; missing: $missing; other span: $spans"
# Functions that error recovery once lost inside a neighbour's span, or that a conditional
# branch ending with "else" or with an if's condition cut: each is found where it is and ends
# where it ends.
for f in sqlite3_blob_read sqlite3_blob_close blobReadWrite resolveAsName sqlite3ExprCodeRunJustOnce \
  sqlite3VdbeNextOpcode xferOptimization multiSelect substExpr sqlite3FinishTrigger \
  rtreeCallbackConstraint sqlite3PagerRollback getSafetyLevel; do
  grep -qP "^ok\t$f\t" "$work/listing" || fail "$f: $(grep -P "^[a-z]+\t$f\t" "$work/listing" | cut -f1,4-)"
done
# sqlite3RunParser is found; its end runs on over the next function, which is left out by a
# preprocessor condition whose branches each open a block.
grep -qP "^(ok|span)\tsqlite3RunParser\t" "$work/listing" || fail "sqlite3RunParser not found"
# The figures of this amalgamation may only go down (SQLite 3.53.2, universal-ctags 5.9).
[ "$missing" -le 46 ] || fail "$missing functions missing, 46 recorded"
[ "$spans" -le 36 ] || fail "$spans functions with another span, 36 recorded"

complex=$(grep -cP '\t"ct_cyclo"\t' "$work/out/standards.chk")
echo "functions over their complexity bound: $complex"
[ "$complex" -gt 0 ] || fail "no complexity out of bounds in standards.chk"
[ ! -f "$work/out/metrics.chk" ] || fail "metrics.chk left"
[ "$fails" = 0 ] || exit 1
echo "1 passed, 0 failed"
