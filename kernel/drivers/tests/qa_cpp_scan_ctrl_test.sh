#!/usr/bin/env bash
# qa_cpp_scan -ctrl: one control-graph file per module of the application, named after the module
# (equal names numbered in the order of the file list), and none without the option.
set -u
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_cpp_scan
app=$(cd "$(dirname "$0")/fixtures/app" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

out=$work/out
"$scan" -a "$app" -d "$out" -ctrl -rc >"$work/stdout" 2>"$work/stderr" || fail "-ctrl run: status $?"
# module -> its file: lib/util.c comes before src/util.c in the file list
while read -r module file; do
  [ -f "$out/$file" ] || { fail "no $file for $module"; continue; }
  [ "$(head -1 "$out/$file")" = "AUDIT CONTROL VERSION 1" ] || fail "$file: first line"
  [ "$(tail -1 "$out/$file")" = "END CTRL" ] || fail "$file: last line"
  grep -qxF "MODULE string \"$module\"" "$out/$file" || fail "$file: module line"
done <<EOF_FILES
lib/util.h util.h.cgr
lib/util.c util.c.cgr
src/util.c util.c1.cgr
src/shape.cpp shape.cpp.cgr
EOF_FILES
[ "$(ls "$out" | grep -c '\.cgr$')" = 4 ] || fail "not one file per module: $(ls "$out")"
grep -q '^FUNCTION "twice (int)" ' "$out/util.c1.cgr" || fail "util.c1.cgr: no function twice"

rm -rf "$out"
"$scan" -a "$app" -d "$out" -rc >/dev/null 2>&1 || fail "run without -ctrl: status $?"
ls "$out" | grep -q '\.cgr$' && fail "a control-graph file without -ctrl"

# A file that cannot be written is reported and the run goes on.
rm -rf "$out"
mkdir -p "$out/util.h.cgr"
"$scan" -a "$app" -d "$out" -ctrl -rc >/dev/null 2>&1 || fail "blocked file: status $?"
grep -q "cannot open the file .*util.h.cgr" "$out/audit.log" || fail "blocked file not reported"
[ -f "$out/shape.cpp.cgr" ] || fail "blocked file stopped the run"
ls "$out" | grep -q '\.cgr\.' && fail "a temporary file was left"

[ "$fails" = 0 ] && echo "all passed"
[ "$fails" = 0 ]
