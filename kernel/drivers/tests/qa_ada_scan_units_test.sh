#!/usr/bin/env bash
# qa_ada_scan -adt -rc -ctrl over small units whose shapes real Ada code has (fixtures/ada_units):
# every metric the installation's selections name is a column of its table, every rule has its
# end row, a specification without private part counts its data, a generic procedure and a
# subunit are one row each at their places, and each clause of an if statement is at its line.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_ada_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
mrv_scratch work
cp -r "$fixtures/ada_units" "$work/app"
out=$work/out

"$scan" -a "$work/app" -d "$out" -adt -rc -ctrl >"$work/stdout" 2>"$work/stderr" ||
  mrv_fail "status $?: $(cat "$work/stderr")"
# The rules that need the user's value say so, once each.
for note in "rule parord: no order" "rule nameres: no names" "rule typeres: no names" \
  "rule with: no names"; do
  [ "$(grep -c "^$note" "$work/stderr")" = 1 ] || mrv_fail "'$note' not told once: $(cat "$work/stderr")"
done

# columns TABLE: the metric columns of a table, sorted.
columns() { awk '/^COLUMNS /{ getline; print; exit }' "$out/$1" | tr '\t' '\n' | sed '/^$/d' | sort; }
selected() {
  cat "$install/data/audit_ada/ParserMetrics.cfg" "$install/data/audit_ada/Metrics.mst" |
    awk -v level="$1" '$1 == "METRIC" && $2 == level { print $3 }' | sort
}
for level in module functions; do
  diff <(selected $level) <(columns $level.dat) >"$work/diff" ||
    mrv_fail "$level.dat columns (< selected, > written): $(cat "$work/diff")"
done
[ "$(selected module | wc -l)" -gt 30 ] || mrv_fail "few module metrics selected"
ends=$(sed '1,/^DATA$/d' "$out/standards.chk" | awk -F'\t' '$4 == -1' | wc -l)
[ "$ends" = 39 ] || mrv_fail "$ends end rows in standards.chk"

# s.ads has no private part: its named number and two constants, one subtype, one variable and
# two exceptions.
mrv_table_checks "$out" <<'EOF_CASES'
module s.ads md_consts 3
module s.ads md_types 1
module s.ads md_vars 1
module s.ads md_excs 2
functions s.ads|S dc_consts 3
EOF_CASES

# The generic procedure and the subunit: one row each, where they stand.
rows=$(sed '1,/^DATA$/d' "$out/functions.dat" | cut -f1-6)
for want in '"swap.ads"	"SWAP"	"gen_proc"	0	63	1' '"par-sub.adb"	"SUB"	"proc_body"	0	55	1'; do
  module=${want%%	*}
  got=$(printf '%s\n' "$rows" | grep -F "$module")
  [ "$got" = "$want" ] || mrv_fail "rows of $module: $got"
done

# The if statement's nodes: the test, the elsif and the else at their own lines.
nodes=$(grep -E '^[0-9]+ (IF|ELSIF|ELSE) ' "$out/iff.adb.cgr" | awk '{ print $2, $NF }' | tr '\n' ' ')
[ "$nodes" = "IF 3 ELSIF 5 ELSE 7 " ] || mrv_fail "if nodes: $nodes"

# A file in a later Ada is told with its place once and left out; the others are analysed.
printf 'package Later is\n   X : not null access Integer;\nend Later;\n' >"$work/app/later.ads"
rm -rf "$out"
"$scan" -a "$work/app" -d "$out" -adt >"$work/stdout" 2>"$work/stderr" &&
  mrv_fail "a file that does not parse: status 0"
[ "$(grep -c '^later.ads:2:[0-9]*: syntax error$' "$work/stderr")" = 1 ] ||
  mrv_fail "syntax error not told once with its place: $(cat "$work/stderr")"
grep -q 'exception EX_PARSER' "$work/stderr" && mrv_fail "the bare exception shown"
mrv_table_checks "$out" <<'EOF_CASES'
module s.ads md_consts 3
EOF_CASES

mrv_verdict
