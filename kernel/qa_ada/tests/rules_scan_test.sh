#!/usr/bin/env bash
# The rules over fixture applications, through qa_ada_scan: each folder of fixtures/rules is an
# application whose file "select" holds the STANDARD lines; the (file, rule, line) rows of the
# standards table must be those its sources mark with "--! <rule> ...".
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "${MRV_SOURCE_DIR:?}/kernel/qa_c/tests/rule_fixtures.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
fixtures=$(cd "$(dirname "$0")/fixtures/rules" && pwd)
mrv_scratch work

rule_fixture_cases "$scan" "$fixtures" "$work" '--! '

# The standards table lists the rules in the declaration order, whatever the selection's: every
# rule the fixtures select, selected in reverse order of their names.
declared="const goto identfmt identl headercom Headercom parord return specvar arraytyp use varinit
address typeres exprlevel nameres lvarinit slret others loopexit typacs parinit pragma loopname
retinit recnest dblneg aggregate noabort mainpar parname with specbod excephand genpack enum
repsize count raisedef"
{
  echo "CLEAR STANDARDS"
  cat "$fixtures"/*/select | awk '$1 == "STANDARD" && !seen[$2]++' | sort -r -k2,2
} >"$work/all.cfg"
mkdir -p "$work/all/app"
cp "$fixtures/noabort/stop.adb" "$work/all/app/"
"$scan" -a "$work/all/app" -d "$work/all/out" -m "$work/all.cfg" >"$work/all.log" 2>&1 ||
  { mrv_fail "all rules: status $?"; cat "$work/all.log"; }
selected=" $(awk '$1 == "STANDARD" { print $2 }' "$work/all.cfg" | tr '\n' ' ')"
expected=$(for rule in $declared; do case "$selected" in *" $rule "*) echo "$rule" ;; esac; done)
listed=$(sed '1,/^DATA$/d' "$work/all/out/standards.chk" |
  awk -F'\t' '$4 == -1 { gsub(/"/, "", $5); print $5 }')
[ "$(echo $listed)" = "$(echo $expected)" ] ||
  mrv_fail "standards in the order: $(echo $listed), expected $(echo $expected)"

# A maximum beyond an int's range is refused: the scan says so and fails.
for rule in enum exprlevel; do
  printf 'CLEAR STANDARDS\nSTANDARD %s MINMAX 0 1e30\n' "$rule" >"$work/$rule-beyond.cfg"
  if "$scan" -a "$fixtures/enum_three" -d "$work/$rule-beyond" -m "$work/$rule-beyond.cfg" \
    >"$work/$rule-beyond.log" 2>&1; then
    mrv_fail "$rule: a maximum of 1e30 taken"
  fi
  grep -q "parameter refused" "$work/$rule-beyond.log" "$work/$rule-beyond"/* 2>/dev/null ||
    { mrv_fail "$rule: no refusal shown"; cat "$work/$rule-beyond.log"; }
done

[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
