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

# The line format: one line per class.
lbase='context T
entries E
MapObject (1) [class from object] + attributes userData:u
E (2) + attributes name:t
ApiBase (3) + associations e → E (many)'
lcheck() {
  local name=$1 extra=$2 want=$3
  printf '%s\n%s\n' "$lbase" "$extra" >"$WORK/l-$name.refl"
  if "$TCLSH" "$GEN" "$WORK/l-$name.refl" "$WORK/l-$name.cpp" 2>"$WORK/err"; then
    fail "l-$name: accepted"
  elif ! grep -qF -- "$want" "$WORK/err"; then
    fail "l-$name: message '$(cat "$WORK/err")' lacks '$want'"
  fi
  [ -e "$WORK/l-$name.cpp" ] && fail "l-$name: output written"
}
lcheck gap 'B (5) = MapObject' 'no class has Tcl kind 4'
lcheck twice 'B (2) = MapObject' 'Tcl kind 2 given twice'
lcheck target 'B (4) = MapObject + associations x → Nowhere' 'unknown class "Nowhere"'
lcheck base 'B (4) = Nowhere' 'unknown base "Nowhere"'
lcheck type 'B (4) = MapObject + attributes size:q' 'bad attribute "size:q"'
lcheck code 'B (4) = MapObject + methods M(r, r, r) v' 'no signature code for M (vrrr)'
lcheck section 'B (4) = MapObject + fields a:i' 'expected attributes, associations or methods'
lcheck bind 'bind E.nothing GetNothing' 'E has no row "nothing"'
lcheck line 'B 4 = MapObject' 'not a class line'

# A good file: base rows merged with the class's own, sorted by character code, codes found.
printf '%s\n%s\n' "$lbase" 'B (4) = MapObject + attributes Zeta:i; alpha:t + methods Get(o) E; Run() v
bind B.alpha Alpha' >"$WORK/l-good.refl"
if ! "$TCLSH" "$GEN" "$WORK/l-good.refl" "$WORK/l-good.cpp" 2>"$WORK/err"; then
  fail "l-good: $(cat "$WORK/err")"
else
  grep -A4 'kAttributesB\[\]' "$WORK/l-good.cpp" | grep -oE '\{"[A-Za-z]+"' | tr -d '{"' | tr '\n' ' ' |
    grep -qx 'Zeta alpha userData ' || fail "l-good: attribute order"
  grep -qF 'MvGetAttribute<&CMvB::Alpha, 7>' "$WORK/l-good.cpp" || fail "l-good: bound member"
  grep -qF '{"Get", 0, 2, 2, MvMethod<2, &CMvB::Get, kFamilyOfKind[2]>()}' "$WORK/l-good.cpp" ||
    fail "l-good: method code 2 with result kind 2"
  grep -qF '{"Run", 0, 13, -1,' "$WORK/l-good.cpp" || fail "l-good: method code 13"
  grep -qF '{"MapObject", TclReflect_KindOfObject, 0, nullptr, 1,' "$WORK/l-good.cpp" ||
    fail "l-good: class-of function"
  grep -qF '{1, 2},' "$WORK/l-good.cpp" || fail "l-good: entry kind 1 is E"
fi

[ "$fails" -eq 0 ] || exit 1
echo "all cases pass"
