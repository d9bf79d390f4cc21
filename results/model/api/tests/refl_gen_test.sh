#!/usr/bin/env bash
# The reflection-table generator refuses a data file it cannot trust with a message naming the
# line and the fault, and writes nothing then.
set -u
GEN=${1:?generator}
TCLSH=${2:?tclsh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

base='application A
class A 1 1 CA
+ attr name 7 GetName -
class B 2 2 CB = A'

# case name | extra data lines | expected message
check() {
  local name=$1 extra=$2 want=$3
  printf '%s\n%s\n' "$base" "$extra" >"$WORK/$name.refl"
  if "$TCLSH" "$GEN" "$WORK/$name.refl" "$WORK/$name.cpp" 2>"$WORK/err"; then
    fail "$name: accepted"
  elif ! grep -qF -- "$want" "$WORK/err"; then
    fail "$name: message '$(cat "$WORK/err")' lacks '$want'"
  fi
  [ -e "$WORK/$name.cpp" ] && fail "$name: output written"
}

check gap 'class D 4 4 CD' 'no class has Tcl kind 3'
check twice 'class C 2 3 CC' 'Tcl kind 2 given twice'
check host-twice 'class C 3 2 CC' 'host kind 2 given twice'
check target '+ assoc x Nowhere one GetX -' 'unknown class "Nowhere"'
check base 'class C 3 3 CC = Nowhere' 'unknown base "Nowhere"'
check type '+ attr size 2 GetSize -' 'attribute type 3 or 7'
check arity '+ method M 0' 'method NAME CODE RESULT MEMBER ?CAST?'
check end '+ assoc x A both GetX -' 'assoc NAME TARGET one|many ACCESSOR LINKER'
check list '+ attr name 7 {GetName -' 'not a Tcl list'
check tag 'klass C 3 3 CC' 'unknown line "klass"'
printf '%s\n' 'class A 1 1 CA' >"$WORK/noapp.refl"
if "$TCLSH" "$GEN" "$WORK/noapp.refl" "$WORK/noapp.cpp" 2>"$WORK/err" ||
  ! grep -qF 'no application class' "$WORK/err"; then
  fail "noapp: $(cat "$WORK/err")"
fi

# A good file: inherited rows follow, sorted, and the kind maps go both ways.
printf '%s\n%s\n' "$base" '+ attr flag 3 IsFlag SetFlag' >"$WORK/good.refl"
if ! "$TCLSH" "$GEN" "$WORK/good.refl" "$WORK/good.cpp" 2>"$WORK/err"; then
  fail "good: $(cat "$WORK/err")"
else
  grep -qF '{"flag", 0, 3, SetAttribute<&CB::SetFlag>, GetAttribute<&CB::IsFlag>' "$WORK/good.cpp" ||
    fail "good: no flag row"
  grep -A3 'kAttributesB\[\]' "$WORK/good.cpp" | tail -2 | head -1 | grep -qF '"name"' ||
    fail "good: inherited name not after flag"
  grep -qF 'const int _TclProjectRttiLast = 3;' "$WORK/good.cpp" || fail "good: last kind"
fi

[ "$fails" -eq 0 ] || exit 1
echo "all cases pass"
