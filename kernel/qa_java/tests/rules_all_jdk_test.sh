#!/usr/bin/env bash
# Real code: all 29 rules over the JDK 17 module java.sql (scripts/fetch-jdk-src.sh) end well,
# each has its "checked" row, and the rows of the rules that record a token's node start at that
# token. Skipped (77) when the sources cannot be had.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
mrv_scratch work
mrv_jdk_sources "$work/src" java.sql
cat >"$work/select.cfg" <<'EOF_SELECT'
CLEAR STANDARDS
STANDARD asscal
STANDARD asscon
STANDARD assexp
STANDARD blockdecl
STANDARD brkcont STRING in_switch
STANDARD condop
STANDARD const LIST ( 0 1 -1 0x* )
STANDARD constrdef
STANDARD ctrlblock
STANDARD declord LIST ( "public constant" "private variable" constructor "public method" others )
STANDARD dmaccess LIST ( public protected )
STANDARD exprcplx MINMAX 0 12
STANDARD exprparenth STRING partpar
STANDARD identl LIST ( any MINMAX 1 40 )
STANDARD identfmt LIST ( class-public [A-Z][A-Za-z0-9]* )
STANDARD identres LIST ( tmp )
STANDARD headercom LIST ( method . )
STANDARD mclass
STANDARD mname
STANDARD nobreak STRING in_switch
STANDARD nocontinue STRING without_label
STANDARD packres LIST ( java.awt )
STANDARD parse
STANDARD proxdecl
STANDARD sgdecl STRING forinit
STANDARD slstat
STANDARD swdef STRING last
STANDARD swend STRING "comment falls? +through"
STANDARD varinit
EOF_SELECT
"$scan" -a "$work/src" -d "$work/out" -m "$work/select.cfg" >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
table=$work/out/standards.chk
for rule in $(awk '$1 == "STANDARD" { print $2 }' "$work/select.cfg"); do
  sed '1,/^DATA$/d' "$table" | grep -qP "^\"\"\t0\t0\t-1\t\"$rule\"\t" || mrv_fail "$rule: no 'checked' row"
done
# module, start, stop, line, rule, violation: the rows of one rule, quotes removed.
rows() { sed '1,/^DATA$/d' "$table" | tr -d '"' | awk -F'\t' -v rule="$1" '$4 > 0 && $5 == rule'; }
# starts RULE PATTERN: every row of the rule starts at text that the pattern matches.
starts() {
  local module start
  while IFS=$'\t' read -r module start _; do
    tail -c +$((start + 1)) "$module" | head -c 12 | grep -qE "^($2)" ||
      mrv_fail "$1: $module at $start: '$(tail -c +$((start + 1)) "$module" | head -c 12)'"
  done < <(rows "$1")
}
starts const "[0-9.'\"]"
starts swdef "switch"
starts brkcont "break|continue"
starts nobreak "break"
[ "$(rows nocontinue | wc -l)" = 0 ] || mrv_fail "nocontinue: labelled continue in java.sql"
[ "$(rows const | wc -l)" -gt 10 ] || mrv_fail "const: only $(rows const | wc -l) literals"
summary=""
for rule in asscal asscon assexp blockdecl const ctrlblock exprcplx exprparenth proxdecl slstat swend varinit; do
  summary="$summary $rule $(rows $rule | wc -l)"
done
echo "all rules over java.sql:$summary"
mrv_verdict
