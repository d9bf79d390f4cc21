#!/usr/bin/env bash
# The association generator refuses an inconsistent table with a message naming the fault, and
# writes nothing then.
set -u
GEN=${1:?generator}
TCLSH=${2:?tclsh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

base='kind CMvMapObject CMvA CMvB
class CMvMapObject - mvdata/mapobject.h
class CMvA CMvMapObject a.h
class CMvB CMvMapObject b.h'

# case name | extra table lines | expected message
check() {
  local name=$1 extra=$2 want=$3
  printf '%s\n%s\n' "$base" "$extra" >"$WORK/$name.assoc"
  if "$TCLSH" "$GEN" "$WORK/$name.assoc" "$WORK/$name.h" "$WORK/$name.cpp" 2>"$WORK/err"; then
    fail "$name: accepted"
  elif ! grep -qF -- "$want" "$WORK/err"; then
    fail "$name: message '$(cat "$WORK/err")' lacks '$want'"
  fi
  [ -e "$WORK/$name.h" ] && fail "$name: header written"
}

check one-sided 'end CMvA Bs - CMvB many own CMvB.A 10
end CMvB A - CMvA one ref - 11' 'does not name CMvA.Bs in return'
check apart 'end CMvA Bs - CMvB many own CMvB.A 10
end CMvB A - CMvA one ref CMvA.Bs 12' 'do not carry consecutive numbers'
check twice 'end CMvA B - CMvB one ref - 10
end CMvB A - CMvA one ref - 10' 'end number 10 used twice'
check undeclared 'end CMvA C - CMvC one ref - 10' 'class CMvC not declared'
check nokind 'class CMvC CMvMapObject c.h' 'class CMvC has no kind'
check flag 'end CMvA B - CMvB one ref - 10 lastpos' 'lastpos on a to-one end'
check slots-flag 'end CMvA B - CMvB slots own - 10 lastpos' 'lastpos on a slots end'
check unlinkdel 'end CMvA B - CMvB many ref - 10 unlinkdel' 'unlinkdel on an end that does not own a list'
check multiplicity 'end CMvA B - CMvB some ref - 10' 'multiplicity some is not one, many or slots'
check add-hook 'end CMvA B - CMvB one ref - 10 afteradd:Enter' 'afteradd on a to-one end'
check missing-back 'end CMvA B - CMvB one ref CMvB.X 10' 'back end CMvB.X is not declared'
check multiplicity 'end CMvA B - CMvB two ref - 10' 'multiplicity two is not one, many or slots'
check slots-lastpos 'end CMvA B - CMvB slots ref - 10 lastpos' 'lastpos on a slots end'
check many-virtualget 'end CMvA B - CMvB many ref - 10 virtualget' 'virtualget on a to-many end'
check slots-unset-hook 'end CMvA B - CMvB slots ref - 10 beforeunset:Leave' 'beforeunset on a slots end'
check extern-owned 'extern CMvX CEntity x.h
end CMvA X - CMvX one own - 10' 'the outside class CMvX is only referred to, from one side'
check extern-back 'extern CMvX CEntity x.h
end CMvA X - CMvX many ref CMvX.A 10' 'the outside class CMvX is only referred to, from one side'

# A consistent table passes and numbers kinds by name without the prefix.
printf '%s\n' "$base" 'kind CMvLCSAJ CMvLeaf' >"$WORK/ok.assoc"
"$TCLSH" "$GEN" "$WORK/ok.assoc" "$WORK/ok.h" "$WORK/ok.cpp" || fail "consistent table refused"
grep -q 'kLCSAJ = 3;' "$WORK/ok.h" && grep -q 'kLeaf = 4;' "$WORK/ok.h" || fail "kind order"

# Slots and ends to outside classes: the slot operations, the outside callback type, and a
# teardown that deletes an element held in two slots once.
printf '%s\n' "$base" 'extern CMvX CEntity x.h
end CMvA Bs - CMvB slots own CMvB.A 10
end CMvB A - CMvA one ref CMvA.Bs 11 virtualget
end CMvA X - CMvX many ref - 12 nomap' >"$WORK/slots.assoc"
"$TCLSH" "$GEN" "$WORK/slots.assoc" "$WORK/slots.h" "$WORK/slots.cpp" || fail "slots table refused"
for want in 'CMvB\* GetBsAt(int index) const' 'int FindBsIndex(CMvB\* element) const' \
    'using MvMapCEntityCallback = int (\*)(CEntity\* element, void\* data);' \
    'int MapXs(MvMapCEntityCallback callback' 'CMvA\* GetA() const override' 'class CMvX;'; do
  grep -q "$want" "$WORK/slots.h" || fail "slots header lacks $want"
done
grep -q 'm_vBs.Clear(t);' "$WORK/slots.cpp" || fail "slots teardown does not clear every slot"
grep -q '#include "x.h"' "$WORK/slots.cpp" || fail "outside header not included"

# A slots end takes the to-many hooks and unlinkdel; Remove empties one slot.
printf '%s\n' "$base" 'end CMvA Bs - CMvB slots own CMvB.A 10 afteradd:Enter beforeremove:Leave unlinkdel
end CMvB A - CMvA one ref CMvA.Bs 11' >"$WORK/hooks.assoc"
"$TCLSH" "$GEN" "$WORK/hooks.assoc" "$WORK/hooks.h" "$WORK/hooks.cpp" || fail "slots hooks refused"
for want in 'm_vBs.AddTail(element);' 'Enter(element);' 'Leave(element);' 'm_vBs.Remove(element);' \
    'delete t;'; do
  grep -qF "$want" "$WORK/hooks.cpp" || fail "slots source lacks $want"
done

[ "$fails" = 0 ] || exit 1
echo "ok"
