#!/usr/bin/env bash
# qa_java_scan with the installation's selections alone: -rc checks every rule, each reporting on
# the fixture lines made for it and the rules that need the user's value named once; -adt alone
# writes the views the results side reads; a module nested too deep fails the run with a message
# instead of a crash.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "${MRV_SOURCE_DIR:?}/kernel/qa_c/tests/rule_fixtures.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
mrv_scratch work
cp -r "$(dirname "$0")/fixtures/java_rules_all" "$work/app"

# --- -rc: a "checked" row per rule, the rows the fixture marks, the unconfigured rules named
"$scan" -a "$work/app" -d "$work/rc" -rc >"$work/rc.log" 2>&1 || mrv_fail "-rc: status $?"
checked=$(sed '1,/^DATA$/d' "$work/rc/standards.chk" | awk -F'\t' '$4 == -1' | wc -l)
[ "$checked" = 29 ] || mrv_fail "-rc: $checked rules checked"
rule_fixture_compare rc "$work/app" "$work/rc/standards.chk" "$work"
for rule in declord dmaccess headercom identfmt identl identres packres; do
  [ "$(grep -c "^rule $rule has no configuration" "$work/rc.log")" = 1 ] ||
    mrv_fail "-rc: $rule not named once"
done
[ "$(grep -c 'has no configuration' "$work/rc.log")" = 7 ] || mrv_fail "-rc: other rules named"

# --- -adt alone: the browser and both class graphs
"$scan" -a "$work/app" -d "$work/adt" -adt >"$work/adt.log" 2>&1 || mrv_fail "-adt: status $?"
for table in browser.dat classes_inheritance.graph classes_use.graph; do
  [ -s "$work/adt/$table" ] || mrv_fail "-adt: no $table"
done
grep -qP '^"[^"]*All.java"\t\d+\t\d+\t2\t"Every"\t"class"' "$work/adt/browser.dat" ||
  mrv_fail "-adt: no browser row for the class"

# --- deep nesting: nested blocks and a long sum, each beyond the walks' bound
deep() {
  mkdir -p "$work/$1"
  python3 -c "$2" >"$work/$1/D.java"
  "$scan" -a "$work/$1" -d "$work/$1.out" -rc >"$work/$1.log" 2>&1
  local status=$?
  [ "$status" = 1 ] || mrv_fail "$1: status $status"
  grep -q "D.java: nested deeper than 2000 levels" "$work/$1.log" || mrv_fail "$1: no message"
  sed '1,/^DATA$/d' "$work/$1.out/standards.chk" | grep -q '"parse"	"unparsed module"' ||
    mrv_fail "$1: the module is not one error tree"
}
deep ifs "print('class D { void f() {' + 'if (a) {' * 3000 + 'x();' + '}' * 3000 + '} }')"
deep sum "print('class D { int f() { return ' + ' + '.join(['a'] * 5000) + '; } }')"
mrv_verdict
