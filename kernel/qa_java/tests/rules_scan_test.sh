#!/usr/bin/env bash
# The rules over fixture applications, through qa_java_scan: each folder of fixtures/rules is an
# application whose file "select" holds the STANDARD lines; the (file, rule, line) rows of the
# standards table must be those its sources mark with "//! <rule> ...".
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "${MRV_SOURCE_DIR:?}/kernel/qa_c/tests/rule_fixtures.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
fixtures=$(cd "$(dirname "$0")/fixtures/rules" && pwd)
mrv_scratch work

rule_fixture_cases "$scan" "$fixtures" "$work"

# A pattern that does not compile is shown, and the patterns before it stay in force.
grep -q "headercom: bad regular expression" "$work/headercom_bad/log" || mrv_fail "headercom_bad: no pattern error shown"

# The standards table lists the rules in the catalogue's order, whatever the selection's.
cat >"$work/all.cfg" <<'EOF_SELECT'
CLEAR STANDARDS
STANDARD parse
STANDARD packres LIST ( )
STANDARD mname
STANDARD headercom
STANDARD identres LIST ( )
STANDARD identfmt LIST ( )
STANDARD identl LIST ( )
STANDARD varinit
STANDARD swend STRING nolast
STANDARD swdef STRING last
STANDARD slstat
STANDARD sgdecl STRING forinit
STANDARD proxdecl
STANDARD nocontinue STRING with_label
STANDARD nobreak STRING in_switch
STANDARD mclass
STANDARD exprparenth STRING partpar
STANDARD exprcplx MINMAX 0 20
STANDARD dmaccess LIST ( public )
STANDARD declord LIST ( others )
STANDARD ctrlblock
STANDARD constrdef
STANDARD const LIST ( 0 )
STANDARD condop
STANDARD brkcont STRING in_switch
STANDARD blockdecl
STANDARD assexp
STANDARD asscon
STANDARD asscal
EOF_SELECT
"$scan" -a "$fixtures/parse_clean" -d "$work/all" -m "$work/all.cfg" >"$work/all.log" 2>&1 ||
  { mrv_fail "all rules: status $?"; cat "$work/all.log"; }
listed=$(sed '1,/^DATA$/d' "$work/all/standards.chk" | awk -F'\t' '$4 == -1 { gsub(/"/, "", $5); print $5 }')
[ "$(echo $listed)" = "asscal asscon assexp blockdecl brkcont condop const constrdef ctrlblock declord dmaccess exprcplx exprparenth identl identfmt identres headercom mclass mname nobreak nocontinue packres parse proxdecl sgdecl slstat swdef swend varinit" ] ||
  mrv_fail "standards in the order: $(echo $listed)"

[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
