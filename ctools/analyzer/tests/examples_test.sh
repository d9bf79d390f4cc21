#!/usr/bin/env bash
# mrv_c over the sample project examples/: metric and archive values against figures worked out
# by hand from the sources (see the comments beside each figure).
set -u
INSTALL=${MRV_INSTALL_DIR:?}
SRC=${MRV_SOURCE_DIR:?}/examples
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cp "$SRC"/*.c "$SRC"/*.h "$WORK/"
(cd "$WORK" && "$INSTALL/bin/mrv_c" -nodate legacy.c text.c >"$WORK/out" 2>"$WORK/err")
st=$?
[ "$st" = 0 ] || { fail "mrv_c status $st"; cat "$WORK/out" "$WORK/err"; }

# Value of a metric of a component in a metric file: the component's identity from
# class_instance, the metric's from the metric section, then the metric_instance record.
mtr_value() {
  awk -v comp="$2" -v metric="$3" '
    function field(rec, n,   parts) { split(rec, parts, "\",\""); gsub(/[{}"]/, "", parts[n]); return parts[n] }
    /^[a-z_]+ ::= \{$/ { section = $1; next }
    section == "class_instance" && field($0, 2) == comp { cid = field($0, 1) }
    section == "metric" && field($0, 2) == metric { mid = field($0, 1) }
    section == "metric_instance" {
      line = $0; sub(/,$/, "", line)
      if (field(line, 3) == mid && field(line, 4) == cid) { v = field(line, 2); gsub(/ /, "", v); print v }
    }' "$1"
}
attr_line() {
  awk -v comp="$2" '
    function field(rec, n,   parts) { split(rec, parts, "\",\""); gsub(/[{}",]/, "", parts[n]); return parts[n] }
    /^[a-z_]+ ::= \{$/ { section = $1; next }
    section == "class_instance" && field($0, 2) == comp { cid = field($0, 1) }
    section == "attribute" && field($0, 2) == "NUM_LIG" { nid = field($0, 1) }
    section == "attribute_instance" && field($0, 3) == nid && field($0, 4) == cid { print field($0, 2) }' "$1"
}
expect_metric() {  # file component metric value
  local got
  got=$(mtr_value "$WORK/$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 $2 $3: '$got', expected '$4'"
}

# legacy.c
#   rotate_left: static, so named after its file; declarator on line 6, closing brace on 14;
#   identifier list (value, by): PARA 2; the old-style declarations are parameters, no local.
expect_metric legacy.mtr legacy/rotate_left lc_line 9.00
expect_metric legacy.mtr legacy/rotate_left PARA 2.00
expect_metric legacy.mtr legacy/rotate_left LVAR 0.00
[ "$(attr_line "$WORK/legacy.mtr" legacy/rotate_left)" = 6 ] || fail "rotate_left: first line"
#   gcd: lines 16..31; parameters a, b; one local t.
expect_metric legacy.mtr gcd lc_line 16.00
expect_metric legacy.mtr gcd PARA 2.00
expect_metric legacy.mtr gcd LVAR 1.00
#   checksum: lines 34..48; one parameter; locals sum and i, both initialised (2 statements at
#   least); the comment on line 33 is outside the component (BCOB 1, BCOM 0).
expect_metric legacy.mtr checksum lc_line 15.00
expect_metric legacy.mtr checksum PARA 1.00
expect_metric legacy.mtr checksum LVAR 2.00
expect_metric legacy.mtr checksum BCOB 1.00
expect_metric legacy.mtr checksum BCOM 0.00
#   Control structures: rotate_left has one if and two returns, the body ends in a return.
expect_metric legacy.mtr legacy/rotate_left VG 2.00
expect_metric legacy.mtr legacy/rotate_left RETU 2.00
expect_metric legacy.mtr legacy/rotate_left N_OUT 2.00
#   gcd: two ifs and a while (VG 4, one loop, two decisions), the ifs at depth 2 (LEVL 2).
expect_metric legacy.mtr gcd VG 4.00
expect_metric legacy.mtr gcd LEVL 2.00
expect_metric legacy.mtr gcd ct_if 2.00
expect_metric legacy.mtr gcd ct_loop 1.00
expect_metric legacy.mtr gcd ct_decis 2.00
expect_metric legacy.mtr gcd RETU 1.00
#   checksum: a for holding an if with a break (a break in a loop is a branch).
expect_metric legacy.mtr checksum VG 3.00
expect_metric legacy.mtr checksum LEVL 3.00
expect_metric legacy.mtr checksum ct_nest 2.00
expect_metric legacy.mtr checksum ct_break_inloop 1.00
expect_metric legacy.mtr checksum ct_bran 1.00
expect_metric legacy.mtr checksum COND_STRUCT 1.00
#   count_bits: lines 50..58, PARA 1, LVAR 1.
expect_metric legacy.mtr count_bits lc_line 9.00
expect_metric legacy.mtr count_bits PARA 1.00
expect_metric legacy.mtr count_bits LVAR 1.00

# text.c
#   is_vowel: static; lines 8..16; one parameter.
expect_metric text.mtr text/is_vowel lc_line 9.00
expect_metric text.mtr text/is_vowel PARA 1.00
#   text_reverse_words: lines 49..81; three parameters; locals end, used, words, start, n.
expect_metric text.mtr text_reverse_words lc_line 33.00
expect_metric text.mtr text_reverse_words PARA 3.00
expect_metric text.mtr text_reverse_words LVAR 5.00
expect_metric text.mtr text_reverse_words BCOB 1.00
#   if, while (two inner whiles, three ifs inside it), if: VG 8; three returns; the inner loops
#   and ifs are at depth 3.
expect_metric text.mtr text_reverse_words VG 8.00
expect_metric text.mtr text_reverse_words RETU 3.00
expect_metric text.mtr text_reverse_words LEVL 3.00
expect_metric text.mtr text_reverse_words ct_while 3.00
expect_metric text.mtr text_reverse_words ct_if 4.00
#   Calls: strlen, is_word_char twice and memcpy: four calls of three callees.
expect_metric text.mtr text_reverse_words CALL 4.00
expect_metric text.mtr text_reverse_words CALL_PATHS 3.00

# Archives: component list newest first, first and last records of each section.
sta=$WORK/legacy.sta
list=$(sed -n '/^\*CM\*$/,/^\*MO\*$/p' "$sta" | sed '1,2d;$d')
expected_list=$'count_bits mm/dd/yy-hh:mm:ss\nchecksum mm/dd/yy-hh:mm:ss\ngcd mm/dd/yy-hh:mm:ss\nlegacy/rotate_left mm/dd/yy-hh:mm:ss'
[ "$list" = "$expected_list" ] || { fail "legacy.sta component list"; echo "$list"; }
[ "$(grep -c '^\*MO\*$' "$sta")" = 4 ] || fail "legacy.sta: four module sections"
grep -qx ':DEBU ;#6.legacy.c,' "$sta" || fail "legacy.sta: DEBU of rotate_left"
grep -qx ':FIN  ;#14.' "$sta" || fail "legacy.sta: FIN of rotate_left"
grep -qx ':DEBU ;#34.legacy.c,' "$sta" || fail "legacy.sta: DEBU of checksum"
grep -qx ':FIN  ;#48.' "$sta" || fail "legacy.sta: FIN of checksum"
# The metric identities continue from legacy.mtr into text.mtr.
last_legacy=$(grep -o '^{"[0-9]*"' "$WORK/legacy.mtr" | tr -dc '0-9\n' | sort -n | tail -1)
first_text=$(sed -n '/^class_instance ::= {$/{n;p}' "$WORK/text.mtr" | grep -o '^{"[0-9]*"' | tr -dc '0-9')
[ "$first_text" = $((last_legacy + 1)) ] || fail "identities: text.mtr starts at $first_text after $last_legacy"

[ "$fails" = 0 ] && echo "all passed"
exit $((fails > 0))
