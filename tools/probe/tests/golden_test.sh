#!/usr/bin/env bash
# mvprobe over C, C++ and Java fixtures with hooks that echo the words they receive: each
# instrumented copy matches its expected copy, and a run that stops early says so.
source "$(dirname "$0")/common.sh"

cd "$WORK"
cp "$FIX"/heads.c "$FIX"/heads.cpp "$FIX"/Heads.java "$FIX"/inject.cpp "$FIX"/truncated.c \
  "$FIX"/noeol.c .
# file, language, exit status
while read -r file lang status; do
  "$INSTALL/bin/mvprobe" "$file" -lang "$lang" -tcl "$FIX/echo_hooks.tcl" -batch \
    >"out.$file" 2>"err.$file"
  st=$?
  [ "$st" = "$status" ] || { fail "$file: exit status $st, expected $status"; cat "err.$file"; }
  copy=${file%.*}.inst.${file##*.}
  diff -u "$FIX/expected/$copy" "$copy" || fail "$file: instrumented copy differs"
done <<'TABLE'
heads.c C 0
heads.cpp C++ 0
Heads.java Java 0
inject.cpp C++ 0
truncated.c C 4
noeol.c C 0
TABLE

# Source text reaches the hooks as values: nothing in it runs.
[ ! -e x ] || fail "a function name ran a Tcl command"
grep -qxF "truncated.c(2): ERROR[1014]: ERROR in 'broken' statement" out.truncated.c ||
  fail "no message 1014 at the parameter list"
grep -qxF "truncated.c: ERROR[1055]: Unexpected end of file." out.truncated.c ||
  fail "no message 1055"

exit $((fails > 0))
