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
check flag 'end CMvA B - CMvB one ref - 10 lastpos' 'lastpos on a to-one or array end'
check array-flag 'end CMvA B - CMvB array own - 10 lastpos' 'lastpos on a to-one or array end'
check unlinkdel 'end CMvA B - CMvB many ref - 10 unlinkdel' 'unlinkdel on an end that does not own a list'
check multiplicity 'end CMvA B - CMvB some ref - 10' 'multiplicity some is not one, many or array'
check add-hook 'end CMvA B - CMvB one ref - 10 afteradd:Enter' 'afteradd on a to-one end'
check missing-back 'end CMvA B - CMvB one ref CMvB.X 10' 'back end CMvB.X is not declared'

# A consistent table passes and numbers kinds by name without the prefix.
printf '%s\n' "$base" 'kind CMvLCSAJ CMvLeaf' >"$WORK/ok.assoc"
"$TCLSH" "$GEN" "$WORK/ok.assoc" "$WORK/ok.h" "$WORK/ok.cpp" || fail "consistent table refused"
grep -q 'kLCSAJ = 3;' "$WORK/ok.h" && grep -q 'kLeaf = 4;' "$WORK/ok.h" || fail "kind order"

[ "$fails" = 0 ] || exit 1
echo "ok"
