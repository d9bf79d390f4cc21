#!/usr/bin/env bash
# mvprobe over C, C++ and Java fixtures with hooks that echo the words they receive: each
# instrumented copy matches its expected copy, and a run that stops early says so. Fixtures
# whose messages matter run without -batch, and their output matches the expected output too.
# A fixture with an alias file or an ignore-code file of its own name (.al, .ign) runs with it.
source "$(dirname "$0")/common.sh"

cd "$WORK"
# file, language, exit status, messages compared, hook file (the echo hooks when not given)
while read -r file lang status messages hooks; do
  cp "$FIX/$file" .
  batch=-batch
  [ "$messages" = yes ] && batch=
  tables=()
  [ -f "$FIX/${file%.*}.al" ] && tables+=(-alias "$FIX/${file%.*}.al")
  [ -f "$FIX/${file%.*}.ign" ] && tables+=(-ignore "$FIX/${file%.*}.ign")
  "$INSTALL/bin/mvprobe" "$file" -lang "$lang" -tcl "$FIX/${hooks:-echo_hooks.tcl}" $batch \
    "${tables[@]}" >"out.$file" 2>"err.$file"
  st=$?
  [ "$st" = "$status" ] || { fail "$file: exit status $st, expected $status"; cat "err.$file"; }
  copy=${file%.*}.inst.${file##*.}
  diff -u "$FIX/expected/$copy" "$copy" || fail "$file: instrumented copy differs"
  if [ "$messages" = yes ]; then
    # The driver's own notes on default files precede the file's messages.
    sed -n '/^Instrumenting:/,$p' "out.$file" | diff -u "$FIX/expected/$file.out" - ||
      fail "$file: messages differ"
  fi
done <<'TABLE'
heads.c C 0 no
heads.cpp C++ 0 no
Heads.java Java 0 no
inject.cpp C++ 0 no
truncated.c C 4 no
noeol.c C 0 no
decisions.c C 0 yes
loops.cpp C++ 0 yes
Loops.java Java 0 yes
clauses.c C 0 yes
refused.c C 0 yes refused_hooks.tcl
aliases.c C 0 yes
unclosed.c C 0 yes
Guard.java Java 0 no
TABLE

# Source text reaches the hooks as values: nothing in it runs.
[ ! -e x ] || fail "a function name ran a Tcl command"
grep -qxF "truncated.c(2): ERROR[1014]: ERROR in 'broken' statement" out.truncated.c ||
  fail "no message 1014 at the parameter list"
grep -qxF "truncated.c: ERROR[1055]: Unexpected end of file." out.truncated.c ||
  fail "no message 1055"

exit $((fails > 0))
