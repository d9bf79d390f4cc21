#!/usr/bin/env bash
# mvlink's links: one archive reproduced, repeats read once, a component of two archives kept
# from the first with the other's module, description and MC/DC entries left out, sources and
# components renumbered, archives without descriptions, long names over continuation lines.
source "$(dirname "$0")/common.sh"

# One archive is reproduced, under the output's name.
fresh
for archive in a.sta b.arc; do
  st=$(run "$archive")
  [ "$st" = 0 ] || mrv_fail "$archive alone: exit status $st"
  sed '3s/.*/Standard_Output/' "$FIX/$archive" | cmp -s - "$WORK/run/out" ||
    { mrv_fail "$archive alone: not reproduced"; diff "$FIX/$archive" "$WORK/run/out"; }
  [ ! -s "$WORK/run/err" ] || mrv_fail "$archive alone: messages: $(cat "$WORK/run/err")"
done

# A component in both: kept from the first given; the second's module is warned about and its
# description and MC/DC entries go; the second archive read (the first given) has its sources
# and components shifted past the other's.
fresh
st=$(run -o ab.sta a.sta b.arc)
[ "$st" = 0 ] || mrv_fail "a b: exit status $st"
cmp -s "$FIX/ab.golden" "$WORK/run/ab.sta" || { mrv_fail "a b: output"; diff "$FIX/ab.golden" "$WORK/run/ab.sta"; }
expected='mvlink: Warning: component shared from file b.arc at line 15 ignored (Already defined)
mvlink: 1 warning(s).'
[ "$(cat "$WORK/run/err")" = "$expected" ] || mrv_fail "a b: messages: $(cat "$WORK/run/err")"
[ ! -s "$WORK/run/out" ] || mrv_fail "a b: standard output used with -o"
no_leftovers "a b"

# A path that holds a colon is named whole.
fresh
mkdir "$WORK/run/d:e"
cp "$WORK/run/b.arc" "$WORK/run/d:e/b.arc"
st=$(run -o ab.sta a.sta d:e/b.arc)
[ "$st" = 0 ] || mrv_fail "d:e: exit status $st"
grep -qxF 'mvlink: Warning: component shared from file d:e/b.arc at line 15 ignored (Already defined)' \
  "$WORK/run/err" || mrv_fail "d:e: messages: $(cat "$WORK/run/err")"

# The same archive named twice is read once; the options without effect change nothing.
st=$(run -keep a.sta -nocompute b.arc a.sta -nograph)
[ "$st" = 0 ] || mrv_fail "repeat: exit status $st"
sed '3s/.*/ab/' "$WORK/run/out" | cmp -s - "$FIX/ab.golden" || mrv_fail "repeat: output differs"

# -nowarning: neither the warning nor its count.
st=$(run -nowarning -o ab.sta a.sta b.arc)
[ "$st" = 0 ] && [ ! -s "$WORK/run/err" ] || mrv_fail "-nowarning: status $st, messages: $(cat "$WORK/run/err")"

# Archives without anything after "*FI*": the output ends there.
st=$(run plain.sta plain2.sta)
[ "$st" = 0 ] || mrv_fail "plain: exit status $st"
[ "$(tail -n 2 "$WORK/run/out")" = $'LANG/C\n*FI*' ] || mrv_fail "plain: end: $(tail -n 3 "$WORK/run/out")"
[ "$(grep -c '^\*MO\*$' "$WORK/run/out")" = 2 ] || mrv_fail "plain: modules: $(cat "$WORK/run/out")"

# With descriptions after one of them only, the lists hold that one's entries.
st=$(run plain.sta a.sta)
[ "$st" = 0 ] || mrv_fail "plain a: exit status $st"
grep -qx '{1, "a.c"},' "$WORK/run/out" && grep -qx 'END' "$WORK/run/out" ||
  mrv_fail "plain a: descriptions: $(sed -n '/^\*FI\*/,$p' "$WORK/run/out")"

mrv_verdict
