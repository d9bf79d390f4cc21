#!/usr/bin/env bash
# qa_java_scan -ctrl: one control-graph file per module, named after its last name (equal names
# numbered in the order of the files), with a block per method that has a body; the control
# metrics in the functions table; no file without the option.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
app=$(cd "$(dirname "$0")/fixtures/java_app" && pwd)
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

out=$work/out
"$scan" -a "$app" -d "$out" -ctrl -adt >"$work/stdout" 2>"$work/stderr" ||
  fail "-ctrl run: status $?"
while read -r module file; do
  [ -f "$out/$file" ] || { fail "no $file for $module"; continue; }
  [ "$(head -1 "$out/$file")" = "AUDIT CONTROL VERSION 1" ] || fail "$file: first line"
  [ "$(tail -1 "$out/$file")" = "END CTRL" ] || fail "$file: last line"
  grep -qxF "MODULE string \"$module\"" "$out/$file" || fail "$file: module line"
done <<EOF_FILES
Bad.java Bad.java.cgr
a/X.java X.java.cgr
b/X.java X.java1.cgr
EOF_FILES
[ "$(ls "$out" | grep -c '\.cgr$')" = 3 ] || fail "not one file per module: $(ls "$out")"
# The constructor and the method of a/X.java have bodies; the interface's methods have none.
[ "$(grep -c '^FUNCTION ' "$out/X.java.cgr")" = 2 ] || fail "X.java.cgr: $(cat "$out/X.java.cgr")"
grep -qF 'FUNCTION "values(String[])[]" ' "$out/X.java.cgr" || fail "X.java.cgr: no values"
[ "$(grep -c '^FUNCTION ' "$out/X.java1.cgr")" = 0 ] || fail "X.java1.cgr holds a block"
# The control metrics are columns of the functions table.
head -8 "$out/functions.dat" | grep -q 'ct_cyclo' || fail "no ct_cyclo column"

rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt >/dev/null 2>&1 || fail "run without -ctrl: status $?"
ls "$out" | grep -q '\.cgr$' && fail "a control-graph file without -ctrl"

# A file that cannot be written is reported and the run goes on.
rm -rf "$out"
mkdir -p "$out/Bad.java.cgr"
"$scan" -a "$app" -d "$out" -ctrl -adt >/dev/null 2>&1
grep -q "cannot open the file .*Bad.java.cgr" "$out/audit.log" || fail "blocked file not reported"
[ -f "$out/X.java.cgr" ] || fail "blocked file stopped the run"
ls "$out" | grep -q '\.cgr\.' && fail "a temporary file was left"

[ "$fails" = 0 ] && echo "all passed"
[ "$fails" = 0 ]
