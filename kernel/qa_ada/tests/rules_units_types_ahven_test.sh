#!/usr/bin/env bash
# Real code: the rules on names, types, representation, pragmas, units and context clauses over
# the sources of the Ahven unit-test library (Debian libahven11-dev). The scan ends 0; each row's
# line holds what the rule reports: the listed name, an access type or allocator, a record type,
# a pragma. GNAT keeps each unit in a file of its own, so "specbod" has nothing to say. Skipped
# (77) without the sources.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || mrv_skip "libahven11-dev is not installed"
mrv_scratch work
printf '%s\n' "CLEAR STANDARDS" "STANDARD nameres LIST ( Put_Line Assert )" \
  "STANDARD typeres LIST ( Natural String )" "STANDARD typacs" "STANDARD recnest MINMAX 0 0" \
  "STANDARD repsize" "STANDARD pragma LIST ( authorized Elaborate_Body )" "STANDARD mainpar" \
  "STANDARD specbod" "STANDARD use LIST ( Ada.Text_IO )" \
  "STANDARD with LIST ( ada.unchecked_deallocation )" >"$work/select.cfg"
# The scan writes only into its output folder: the installed sources are read in place.
"$scan" -a "$src" -d "$work/out" -m "$work/select.cfg" >"$work/log" 2>&1 ||
  { mrv_fail "status $?"; tail -20 "$work/log"; }
# rule, line number, file, reported text
sed '1,/^DATA$/d' "$work/out/standards.chk" |
  awk -F'\t' '$4 > 0 { gsub(/"/, ""); print $5 "\t" $4 "\t" $1 "\t" $6 }' >"$work/rows"
while IFS=$'\t' read -r rule line file text; do
  source_line=$(sed -n "${line}p" "$file")
  case $rule in
    nameres | typeres | use | with) want=$text ;;
    typacs) want='(access|new)' ;;
    recnest) want='record' ;;
    pragma) want='pragma' ;;
    *) want='^$' ;;
  esac
  printf '%s\n' "$source_line" | grep -qiE "$want" ||
    mrv_fail "$rule: ${file##*/}:$line does not hold $want: $source_line"
done <"$work/rows"
for rule in nameres typeres typacs recnest pragma use with; do
  grep -q "^$rule	" "$work/rows" || mrv_fail "$rule: no row"
done
! grep -q "^specbod	" "$work/rows" || mrv_fail "specbod: $(grep "^specbod	" "$work/rows" | head -3)"
[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
