#!/usr/bin/env bash
# Real code: the name rules over the JDK 17 modules java.sql and java.logging
# (scripts/fetch-jdk-src.sh). javac requires a public type to be named as its file, so mname
# records nothing there; identfmt records the public types not named in mixed case from a
# capital (the logging resource bundles), and those only; every use packres records is written
# java.sql. Skipped (77) when the sources cannot be had.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
mrv_scratch work
mrv_jdk_sources "$work/src" java.sql java.logging
cat >"$work/select.cfg" <<'EOF_SELECT'
CLEAR STANDARDS
STANDARD mname
STANDARD identfmt LIST ( class-public [A-Z][A-Za-z0-9]* interface-public [A-Z][A-Za-z0-9]* )
STANDARD packres LIST ( java.sql )
EOF_SELECT
"$scan" -a "$work/src" -d "$work/out" -m "$work/select.cfg" >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
# module, start, stop, line, rule, violation: the rows of one rule, quotes removed.
rows() {
  sed '1,/^DATA$/d' "$work/out/standards.chk" | tr -d '"' | awk -F'\t' -v rule="$1" '$4 > 0 && $5 == rule'
}
[ "$(rows mname | wc -l)" = 0 ] || mrv_fail "mname: $(rows mname | head -5)"
names=$(rows identfmt | wc -l)
[ "$names" -gt 5 ] || mrv_fail "identfmt: only $names names"
wrong=$(rows identfmt | awk -F'\t' '$6 ~ /^[A-Z][A-Za-z0-9]*$/' | head -5)
[ -z "$wrong" ] || mrv_fail "identfmt: names that match: $wrong"
uses=$(rows packres | wc -l)
[ "$uses" -gt 20 ] || mrv_fail "packres: only $uses uses of java.sql"
while IFS=$'\t' read -r module start _; do
  text=$(tail -c +$((start + 1)) "$module" | head -c 8)
  [ "$text" = java.sql ] || mrv_fail "packres: $module at $start: '$text'"
done < <(rows packres)
echo "rules over the JDK: identfmt $names, packres $uses"
mrv_verdict
