#!/usr/bin/env bash
# riric end to end: the printer files for a formalism description, the two-line report, the node
# and status 1 of a compiler error (and no output left behind), and its usage.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
zirorc=${MRV_BUILD_TOOL_DIR:?}/zirorc
riric=${MRV_BUILD_TOOL_DIR:?}/riric
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cat >"$work/lang.zr" <<'ZR'
definition of L version 1 is
  rules
    s := 'do' s ; :node<s> ;
    s := ; :leaf ;
  abstract syntax
    leaf -> implemented as void ;
    node -> S ;
    S := leaf node ;
end definition
ZR
mkdir "$work/out"
"$zirorc" "$work/lang.zr" "$work/out/lang" 2>"$work/stderr" || { fail "zirorc"; cat "$work/stderr"; }

cat >"$work/lang.rr" <<'RR'
prettyprinter of L version 1 is
  : node < s > -> "do " $s ;
  : leaf -> "" ;
end prettyprinter
RR
"$riric" -dll LDLL "$work/out/lang.ast" "$work/lang.rr" "$work/out/lang" 2>"$work/stderr" ||
  { fail "printer: status $?"; cat "$work/stderr"; }
grep -qx 'IMPORT GLOBALREF PP_DispatchP L_1_PP_Dispatch;' "$work/out/lang_pp.h" ||
  fail "printer: header"
grep -qx 'EXPORT GLOBALDEF PP_DispatchP L_1_PP_Dispatch = PP_Dispatch;' "$work/out/lang_pp.c" ||
  fail "printer: source"

# A compiler error: the position line, the coded message and the node; status 1, nothing written.
sed 's/\$s/$t/' "$work/lang.rr" >"$work/bad.rr"
"$riric" "$work/out/lang.ast" "$work/bad.rr" "$work/out/bad" 2>"$work/stderr"
st=$?
[ "$st" = 1 ] || fail "error: status $st"
head -2 "$work/stderr" | grep -qx 'Error from line 2, col 25, pos 57 to line 2, col 26, pos 58' || { fail "position"; cat "$work/stderr"; }
sed -n 2p "$work/stderr" | grep -qx 'VAR_UNDEF t' || fail "error: message"
sed -n 3p "$work/stderr" | grep -q 'ident\[ t \]' || fail "error: node"
ls "$work/out" | grep -q '^bad' && fail "error: output left: $(ls "$work/out")"

# A syntax error stops before the compiler.
echo "prettyprinter of L is end prettyprinter" >"$work/syntax.rr"
"$riric" "$work/out/lang.ast" "$work/syntax.rr" "$work/out/syn" 2>"$work/stderr"
[ "$?" = 1 ] && grep -q '^Syntax error at line 1' "$work/stderr" || fail "syntax error"
"$riric" "$work/out/lang.ast" "$work/missing.rr" "$work/out/x" 2>"$work/stderr"
[ "$?" = 1 ] && grep -q "cannot open $work/missing.rr" "$work/stderr" || fail "missing input"
"$riric" "$work/out/lang.ast" "$work/lang.rr" "$work/nodir/x" 2>"$work/stderr"
[ "$?" = 1 ] && grep -q "cannot open $work/nodir/x_pp.h" "$work/stderr" || fail "unwritable output"
"$riric" "$work/out/lang.ast" "$work/lang.rr" 2>/dev/null
[ "$?" = 2 ] || fail "missing output base"

# Deep nesting: a clear message and status 1 in a few seconds, never a stack overflow or memory
# in the square of the depth. Rows: boxes nested, the message.
deep() {
  printf 'prettyprinter of L version 1 is\ndeclare separator v := <v 0>;\n: node < s > -> '
  for ((k = 0; k < $1; k++)); do printf '[<v> '; done
  printf '$s'
  for ((k = 0; k < $1; k++)); do printf ']'; done
  printf ' ;\n: leaf -> "" ;\nend prettyprinter\n'
}
while read -r depth message; do
  deep "$depth" >"$work/deep.rr"
  timeout 60 "$riric" "$work/out/lang.ast" "$work/deep.rr" "$work/out/deep" 2>"$work/stderr"
  st=$?
  [ "$st" = 1 ] && grep -q "^$message" "$work/stderr" ||
    { fail "$depth boxes: status $st"; head -c 300 "$work/stderr"; }
done <<'ROWS'
600 description nested 1207 levels deep, more than the 1000 allowed
20000 Syntax error at line 3
ROWS
ls "$work/out" | grep -q '^deep' && fail "deep: output left: $(ls "$work/out")"
[ -z "$(ls -A "$work/tmp" 2>/dev/null)" ] || fail "temporary files left"

[ "$fails" = 0 ] && echo "riric: all checks passed"
exit $((fails > 0))
