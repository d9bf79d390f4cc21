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

for case in "$fixtures"/*/; do
  name=$(basename "$case")
  mkdir -p "$work/$name"
  cp -r "$case" "$work/$name/app"
  rm "$work/$name/app/select"
  { echo "CLEAR STANDARDS"; cat "$case/select"; } >"$work/$name/select.cfg"
  rule_fixture_check "$scan" "$name" "$work/$name/app" "$work/$name/select.cfg" "$work/$name"
done

# A pattern that does not compile is shown, and the patterns before it stay in force.
grep -q "headercom" "$work/headercom_bad/log" || mrv_fail "headercom_bad: no pattern error shown"

[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
