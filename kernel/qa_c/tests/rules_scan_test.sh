#!/usr/bin/env bash
# Every rule over its own fixture source, through qa_cpp_scan: the (rule, line) rows of the
# standards table must be those the fixture marks. A fixture's first line gives the rest of its
# STANDARD line ("// select: ..."); a line ending in "//! <rule> ..." expects one violation per
# name on that line.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "$(dirname "$0")/rule_fixtures.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_cpp_scan
fixtures=$(cd "$(dirname "$0")/fixtures/rules" && pwd)
mrv_scratch work

for source in "$fixtures"/*.cpp; do
  rule=$(basename "$source" .cpp)
  mkdir -p "$work/$rule/app"
  cp "$source" "$work/$rule/app/"
  printf 'CLEAR STANDARDS\nSTANDARD %s %s\n' "$rule" "$(sed -n '1s|^// select:||p' "$source")" \
    >"$work/$rule/select.cfg"
  rule_fixture_check "$scan" "$rule" "$work/$rule/app" "$work/$rule/select.cfg" "$work/$rule"
done

[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
