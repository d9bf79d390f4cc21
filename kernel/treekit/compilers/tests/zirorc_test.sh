#!/usr/bin/env bash
# zirorc end to end: its outputs for a language and an extension, the two-line report and status
# 1 of a compiler error (and no output left behind), and its usage.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
zirorc=${MRV_BUILD_TOOL_DIR:?}/zirorc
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
  frames
    note -> implemented as string ; controls copy equal ;
end definition
ZR
"$zirorc" -prefix LX -dll LXDLL "$work/lang.zr" "$work/out/lang" 2>"$work/stderr" &&
  fail "no output folder: status 0"
mkdir "$work/out"
"$zirorc" -prefix LX -dll LXDLL "$work/lang.zr" "$work/out/lang" 2>"$work/stderr" ||
  { fail "language: status $?"; cat "$work/stderr"; }
for f in lang.ast lang_f.c lang_f.h lang.y lang2.l; do
  [ -s "$work/out/$f" ] || fail "language: $f missing"
done
grep -q '^EXPORT void LX_1_Init()$' "$work/out/lang_f.c" || fail "language: no LX_1_Init"
grep -q '^#define PARSER_ERROR_OP LX_1_op_errortree$' "$work/out/lang.y" || fail "language: prefix"

cat >"$work/ext.zr" <<'ZR'
rules definition of L version 1 is
  rules
    s := 'if' s ; :node<s> ;
end definition
ZR
"$zirorc" -ast "$work/out/lang.ast" "$work/ext.zr" "$work/out/ext" 2>"$work/stderr" ||
  { fail "extension: status $?"; cat "$work/stderr"; }
[ -s "$work/out/ext.y" ] && [ -s "$work/out/ext2.l" ] || fail "extension: grammar missing"
[ -e "$work/out/ext_f.c" ] && fail "extension: formalism code written"

# A compiler error: the position line and the coded message, status 1, nothing written.
sed 's/controls copy equal/controls copy often/' "$work/lang.zr" >"$work/bad.zr"
"$zirorc" "$work/bad.zr" "$work/out/bad" 2>"$work/stderr"
st=$?
[ "$st" = 1 ] || fail "error: status $st"
printf 'Error from line 10, col 50, pos 233 to line 10, col 55, pos 238\nCT_UNDEF often\n' |
  diff - "$work/stderr" >/dev/null || { fail "error: report"; cat "$work/stderr"; }
ls "$work/out" | grep -q '^bad' && fail "error: output left: $(ls "$work/out")"

"$zirorc" "$work/ext.zr" "$work/out/x" 2>"$work/stderr"
[ "$?" = 1 ] && grep -qx NEED_AST "$work/stderr" || fail "extension without -ast"
"$zirorc" "$work/missing.zr" "$work/out/x" 2>"$work/stderr"
[ "$?" = 1 ] && grep -q "cannot open $work/missing.zr" "$work/stderr" || fail "missing input"
"$zirorc" -nosuch x "$work/lang.zr" "$work/out/x" 2>/dev/null
[ "$?" = 2 ] || fail "unknown option"
"$zirorc" "$work/lang.zr" 2>/dev/null
[ "$?" = 2 ] || fail "missing output base"

# A tree built 20,000 levels deep: the depth named, status 1, nothing written.
{
  printf 'definition of L version 1 is\n  rules\n    s := %s ; ' "'do'"
  for ((k = 0; k < 20000; k++)); do printf ':node<'; done
  printf ':leaf'
  for ((k = 0; k < 20000; k++)); do printf '>'; done
  printf ' ;\n  abstract syntax\n    leaf -> implemented as void ;\n    node -> S ;\n'
  printf '    S := leaf node ;\nend definition\n'
} >"$work/deep.zr"
timeout 60 "$zirorc" "$work/deep.zr" "$work/out/deep" 2>"$work/stderr"
st=$?
[ "$st" = 1 ] && grep -qx 'description nested 40006 levels deep, more than the 1000 allowed' \
  "$work/stderr" || { fail "deep: status $st"; head -c 300 "$work/stderr"; }
ls "$work/out" | grep -q '^deep' && fail "deep: output left: $(ls "$work/out")"
# The language's name at its bound and one past it: the second refused, status 1, nothing written.
for n in 255 256; do
  name=$(head -c "$n" /dev/zero | tr '\0' N)
  sed "s/definition of L version/definition of $name version/" "$work/lang.zr" >"$work/long.zr"
  "$zirorc" -prefix LX "$work/long.zr" "$work/out/long$n" 2>"$work/stderr"
  st=$?
  if [ "$n" = 255 ]; then
    [ "$st" = 0 ] || { fail "name of 255: status $st"; head -c 300 "$work/stderr"; }
  else
    [ "$st" = 1 ] && grep -qx 'formalism name of 256 characters, more than the 255 allowed' \
      "$work/stderr" || { fail "name of 256: status $st"; head -c 300 "$work/stderr"; }
    ls "$work/out" | grep -q '^long256' && fail "name of 256: output left: $(ls "$work/out")"
  fi
done
[ -z "$(ls -A "$work/tmp")" ] || fail "temporary files left"

[ "$fails" = 0 ] && echo "zirorc: all checks passed"
exit $((fails > 0))
