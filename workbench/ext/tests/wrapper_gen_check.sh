#!/usr/bin/env bash
# The wrappers' generator refuses a table that names what the results model does not have, with a
# message naming the fault, and writes nothing then; a consistent table gives the steps in order.
set -u
GEN=${1:?generator}
ASSOC=${2:?association folder}/model.assoc
TCLSH=${3:?tclsh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

base='wrapper MrvMapObjectModel *'

# case name | table lines | expected message
check() {
  local name=$1 lines=$2 want=$3
  printf '%s\n%s\n' "$base" "$lines" >"$WORK/$name.tbl"
  if "$TCLSH" "$GEN" "$WORK/$name.tbl" "$ASSOC" "$WORK/$name.h" "$WORK/$name.cpp" 2>"$WORK/err"; then
    fail "$name: accepted"
  elif ! grep -qF -- "$want" "$WORK/err"; then
    fail "$name: message '$(cat "$WORK/err")' lacks '$want'"
  fi
  [ -e "$WORK/$name.h" ] || [ -e "$WORK/$name.cpp" ] && fail "$name: output written"
}

check kind 'row CMvNothing
  end Project RemoveRule(O)' 'CMvNothing is not a kind of the model'
check end 'row CMvRule
  owned Violation UnsetRule' 'CMvRule has no end Violation'
check operation 'row CMvRule
  owned RuleViolation UnsetRules' 'CMvRuleViolation has no end Rules for UnsetRules'
check to-many 'row CMvDynamicFile
  end Project UnsetDynamicFile' 'CMvProject.DynamicFile is a to-many end'
check to-one 'row CMvRule
  owned RuleViolation RemoveRule(O)' 'CMvRuleViolation.Rule is a to-one end'
check no-object 'row CMvDynamicFile
  end Project RemoveDynamicFile' 'RemoveDynamicFile takes the object'
check holds 'row CMvStaticFile
  end SourceFile RemoveComponent(O)' 'CMvSourceFile.Component holds a CMvComponent, not a CMvStaticFile'
check back-left 'row CMvRule
  owned RuleViolation' 'has the back end CMvRuleViolation.Rule'
check second-row 'row CMvRule
  owned RuleViolation UnsetRule
row CMvRule
  owned RuleViolation UnsetRule' 'kind CMvRule has a second group row'
check end-op 'row CMvLCSAJ
  end Start' 'owned END [OP] or end END OP'
check handwritten 'row CMvRule
  owned RuleViolation UnsetObjectDepends(O)' 'CMvRuleViolation has no end ObjectDepends'
check group 'row @nothing
  end Start RemoveLCSAJ(O)' 'no group nothing'
printf 'row CMvRule\n  owned RuleViolation UnsetRule\n' >"$WORK/rest.tbl"
"$TCLSH" "$GEN" "$WORK/rest.tbl" "$ASSOC" "$WORK/rest.h" "$WORK/rest.cpp" 2>"$WORK/err" &&
  fail "rest: accepted without wrapper lines"
grep -qF 'has no wrapper line' "$WORK/err" || fail "rest: message '$(cat "$WORK/err")'"

# A consistent table: the group row before the + row, a hooked setter restored without its hook,
# the owned end's plain link forgotten, the kinds by the model's constants.
printf '%s\n' "$base" 'group comps CMvFunction CMvMethod
row @comps
  end Project RemoveComponent(O)
row + CMvFunction
  owned MetricValues UnsetComponent
row CMvProject
  owned QualityModelFile
  owned Component UnsetProject' >"$WORK/ok.tbl"
"$TCLSH" "$GEN" "$WORK/ok.tbl" "$ASSOC" "$WORK/ok.h" "$WORK/ok.cpp" || fail "consistent table refused"
grep -q 'constexpr Step kCMvFunction\[\] = {kRow0\[0\], kRow1\[0\]};' "$WORK/ok.cpp" ||
  fail "group row, then the + row"
grep -q 'constexpr Step kCMvMethod\[\] = {kRow0\[0\]};' "$WORK/ok.cpp" || fail "the group row alone"
grep -q 'RestoreComponent(static_cast<CMvComponent\*>(o))' "$WORK/ok.cpp" || fail "hooked setter"
grep -q 'RestoreProject(static_cast<CMvProject\*>(o))' "$WORK/ok.cpp" || fail "hooked project link"
grep -q 'static_cast<CMvQualityModelFile\*>(x)->UnsetProject();' "$WORK/ok.cpp" || fail "forget"
grep -q 'case mvkind::kFunction:' "$WORK/ok.cpp" || fail "kind constants"

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
