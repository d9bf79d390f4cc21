#!/usr/bin/env bash
# Real code: the rules on loops, returns and alternatives over the sources of the Ahven unit-test
# library (Debian libahven11-dev). The scan ends 0 and each row's text is a statement of the
# rule's kind: exits, loops or their names, returns, aborts and the alternatives that hold
# others. Skipped (77) without them.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || mrv_skip "libahven11-dev is not installed"
mrv_scratch work
cp -r "$src" "$work/src"
printf '%s\n' "CLEAR STANDARDS" "STANDARD return" "STANDARD slret" "STANDARD others" \
  "STANDARD loopexit" "STANDARD loopname STRING subprogram" "STANDARD noabort" >"$work/select.cfg"
"$scan" -a "$work/src" -d "$work/out" -m "$work/select.cfg" >"$work/log" 2>&1 ||
  { mrv_fail "status $?"; tail -20 "$work/log"; }
rows=$(sed '1,/^DATA$/d' "$work/out/standards.chk" | awk -F'\t' '$4 > 0 { print $5 "\t" $6 }')
while IFS='|' read -r rule text; do
  bad=$(printf '%s\n' "$rows" | awk -F'\t' -v rule="\"$rule\"" -v text="^\"($text)" \
    '$1 == rule && $2 !~ text' | head -3)
  [ -z "$bad" ] || mrv_fail "$rule: rows of another kind: $bad"
done <<'EOF_KINDS'
loopexit|exit[ ;]
loopname|(loop|while |for )|[A-Za-z0-9_]+ *:
return|(<<[A-Za-z0-9_]+>> *)?return[ ;]
slret|return[ ;]
noabort|abort 
others|when 
EOF_KINDS
# Ahven exits its loops and handles exceptions enough for the rules to have something to say.
for rule in loopexit loopname others; do
  printf '%s\n' "$rows" | grep -q "^\"$rule\"" || mrv_fail "$rule: no row"
done
[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
