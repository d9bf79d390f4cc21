#!/usr/bin/env bash
# Every rule over its own fixture source, through qa_cpp_scan: the (rule, line) rows of the
# standards table must be those the fixture marks. A fixture's first line gives the rest of its
# STANDARD line ("// select: ..."); a line ending in "//! <rule> ..." expects one violation per
# name on that line.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_cpp_scan
fixtures=$(cd "$(dirname "$0")/fixtures/rules" && pwd)
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

for source in "$fixtures"/*.cpp; do
  rule=$(basename "$source" .cpp)
  app=$work/$rule/app out=$work/$rule/out
  mkdir -p "$app"
  cp "$source" "$app/"
  printf 'CLEAR STANDARDS\nSTANDARD %s %s\n' "$rule" "$(sed -n '1s|^// select:||p' "$source")" \
    >"$work/$rule/select.cfg"
  "$scan" -a "$app" -d "$out" -m "$work/$rule/select.cfg" >"$work/$rule/log" 2>&1 ||
    { fail "$rule: status $?"; cat "$work/$rule/log"; continue; }
  # Expected and reported rows, "<rule> <line>", sorted.
  awk -F'//! ' 'NF > 1 { n = split($2, names, " "); for (i = 1; i <= n; i++) print names[i], NR }' \
    "$source" | sort >"$work/$rule/expected"
  sed '1,/^DATA$/d' "$out/standards.chk" | awk -F'\t' '$4 > 0 { gsub(/"/, "", $5); print $5, $4 }' |
    sort >"$work/$rule/reported"
  diff "$work/$rule/expected" "$work/$rule/reported" >"$work/$rule/diff" ||
    { fail "$rule: rows differ (< expected, > reported)"; cat "$work/$rule/diff"; }
  # The rule ran in the module (checked, not failed).
  sed '1,/^DATA$/d' "$out/standards.chk" | grep -qP "^\"\"\t0\t0\t-1\t\"$rule\"\t" ||
    fail "$rule: no 'checked' row"
done

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
