#!/usr/bin/env bash
# qa_cpp_scan runs what the selection file selects and nothing else; the summary step joins the
# lack of cohesion to the class table and shows values outside their bounds among the results;
# a rule configured through the selection file reports by its value.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_cpp_scan
app=$(cd "$(dirname "$0")/fixtures/app" && pwd)
mrv_scratch work
out=$work/out
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
rows() { sed '1,/^DATA$/d' "$out/$1"; }
# The values of a column of a table, one a line, quotes taken off.
column() {  # table column
  awk -F'\t' -v name="$2" '
    names == 1 { for (i = 1; i <= NF; i++) at[$i] = i; names = 2; next }
    /^COLUMNS / && !names { names = 1; next }
    data { v = $at[name]; gsub(/"/, "", v); print v }
    $0 == "DATA" { data = 1 }' "$out/$1"
}
scan_with() {  # selection text, then more arguments
  printf '%b' "$1" >"$work/sel.cfg"
  shift
  rm -rf "$out"
  "$scan" -a "$app" -d "$out" -m "$work/sel.cfg" "$@" >"$work/stdout" 2>"$work/stderr"
}

# --- one function metric: each module parsed once, only the tables that metric needs; a class
# metric cleared before it takes back the browser context it wanted
for selection in 'METRIC functions ct_cyclo MINMAX 1 100\n' \
  'METRIC classes cl_locm\nCLEAR METRICS\nMETRIC functions ct_cyclo MINMAX 1 100\n'; do
  scan_with "$selection" || fail "one metric: status $?"
  parsed=$(grep -c '^Parsing:' "$work/stdout")
  [ "$parsed" = 4 ] || fail "one metric ($selection): $parsed parses, expected 4 (one per module)"
  tables=$(cd "$out" && ls | tr '\n' ' ')
  [ "$tables" = "audit.log functions.dat morvane.tab types.tab " ] ||
    fail "one metric ($selection): tables $tables"
  [ -s "$work/stderr" ] && { fail "one metric ($selection): messages"; cat "$work/stderr"; }
done

# --- three rules: those three only
scan_with 'STANDARD sgdecl\nSTANDARD slstat\nSTANDARD ctrlblock STRING off\n' || fail "three rules: status $?"
[ "$(column standards.chk rule | sort -u | tr '\n' ' ')" = "ctrlblock sgdecl slstat " ] ||
  fail "three rules: rules $(column standards.chk rule | sort -u | tr '\n' ' ')"

# --- summary step: the lack of cohesion in the class table, a value out of bounds in the results
scan_with 'METRIC classes class\nMETRIC classes cl_locm\nMETRIC functions function\nMETRIC functions ct_cyclo MINMAX 1 2\n' ||
  fail "summary: status $?"
# Shape has no attribute: 1; Square's one method uses its one attribute: 0.
[ "$(column classes.dat cl_locm | tr '\n' ' ')" = "1.000000 0.000000 " ] ||
  fail "summary: cl_locm $(column classes.dat cl_locm | tr '\n' ' ')"
paste <(column standards.chk rule) <(column standards.chk violation) | grep -qP '^ct_cyclo\tclamp ' ||
  fail "summary: clamp's complexity not shown"
# cl_locm was given no bounds: none of its values is a violation.
[ "$(column standards.chk rule | sort -u | tr '\n' ' ')" = "ct_cyclo " ] ||
  fail "summary: rules $(column standards.chk rule | sort -u | tr '\n' ' ')"
for t in "$out"/locm*.dat "$out"/metrics.chk; do [ ! -f "$t" ] || fail "summary: ${t##*/} left"; done

# --- nonleafabs: Shape has a descendant and is abstract, so nothing is reported
scan_with 'STANDARD nonleafabs\n' || fail "nonleafabs: status $?"
column standards.chk rule | grep -qx nonleafabs || fail "nonleafabs: no state row"
[ "$(rows standards.chk | grep -c 'nonleafabs')" = 1 ] || fail "nonleafabs: a violation"

# A concrete class with a descendant is reported at its class, once.
mkdir -p "$work/baseapp"
printf 'class Base {\n public:\n  int f();\n};\nclass Leaf : public Base {};\n' >"$work/baseapp/base.cpp"
app=$work/baseapp scan_with 'STANDARD nonleafabs\n' || fail "nonleafabs: status $?"
# The class metrics the rule reads were given no bounds by the user: they report nothing.
found=$(paste -d: <(column standards.chk rule) <(column standards.chk violation) | sort | tr '\n' ' ')
[ "$found" = "nonleafabs:Base nonleafabs:nonleafabs " ] || fail "nonleafabs: rows $found"
# Its violation names the module by its full path, as the rules' rows do, and its state row
# ends its rows.
[ "$(column standards.chk module | head -1)" = "$work/baseapp/base.cpp" ] ||
  fail "nonleafabs: module $(column standards.chk module | head -1)"
[ "$(column standards.chk line | tail -1)" = -1 ] || fail "nonleafabs: the state row is not last"
# Only the rule needed the class graphs and the browser: they are not left.
for t in browser.dat classes_inheritance.graph classes_use.graph; do
  [ ! -f "$out/$t" ] || fail "nonleafabs: $t left"
done

# --- a metric shown among the rules gets the state row of a checked rule, after its values
printf 'int one(int a) { if (a) return 1; if (a > 1) return 2; return 0; }\n' >"$work/baseapp/one.cpp"
app=$work/baseapp scan_with 'STANDARD sgdecl\nMETRIC functions ct_cyclo MINMAX 1 2\n' ||
  fail "metric rows: status $?"
[ "$(rows standards.chk | awk -F'\t' '$5 == "\"ct_cyclo\"" { print $4 }' | tr '\n' ' ')" = "1 -1 " ] ||
  { fail "metric rows: ct_cyclo rows"; rows standards.chk; }
rm "$work/baseapp/one.cpp"

# --- all the rules, and an application metric alone: no table of a context nobody named
for selection in -rc 'METRIC application ap_nmm MINMAX 0 100'; do
  rm -rf "$out"
  if [ "$selection" = -rc ]; then
    "$scan" -a "$app" -d "$out" -rc >"$work/stdout" 2>"$work/stderr"
  else
    printf '%s\n' "$selection" >"$work/sel.cfg"
    "$scan" -a "$app" -d "$out" -m "$work/sel.cfg" >"$work/stdout" 2>"$work/stderr"
  fi || fail "$selection: status $?"
  for t in browser.dat classes_inheritance.graph classes_use.graph; do
    [ ! -f "$out/$t" ] || fail "$selection: $t left"
  done
done

# --- rules that need a value say so once; identl reports by the bounds of its kind
scan_with 'STANDARD identl LIST ( )\nSTANDARD funcres LIST ( )\n' || fail "unconfigured: status $?"
for r in identl funcres; do
  [ "$(grep -c "rule $r has no configuration" "$work/stderr")" = 1 ] || fail "unconfigured: $r not named once"
done
long31=abcdefghijklmnopqrstuvwxyz12345
long32=${long31}6
mkdir -p "$work/idapp"
printf 'int %s(void) { return 1; }\nint %s(void) { return 2; }\n' "$long31" "$long32" >"$work/idapp/names.c"
app=$work/idapp scan_with 'STANDARD identl LIST ( function MINMAX 3 31 )\n' || fail "identl: status $?"
# One violation (the state row has line -1): the 32-character name's.
found=$(rows standards.chk | awk -F'\t' '$5 == "\"identl\"" && $4 != -1')
[ "$(printf '%s' "$found" | grep -c .)" = 1 ] && [[ $found == *$long32* ]] ||
  fail "identl: violations '$found'"
grep -q 'no configuration' "$work/stderr" && fail "identl: said unconfigured"

# --- application metrics alone give what they give among every metric
scan_with 'METRIC application ap_nmm MINMAX 0 100\nMETRIC application ap_mhf FORMAT %.3f MINMAX 0 1\nMETRIC application ap_clas MINMAX 0 100\n' ||
  fail "application metrics: status $?"
totals() { paste <(column application.dat ap_nmm) <(column application.dat ap_mhf) \
  <(column application.dat ap_clas); }
alone=$(totals)
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt >/dev/null 2>&1 || fail "every metric: status $?"
every=$(totals)
[ "$alone" = "$every" ] || fail "application metrics alone: '$alone', among every metric: '$every'"
[[ $alone == 0* ]] && fail "application metrics alone: no method counted"

# --- a user check that fails is recorded as failed, not as checked, and fails the run aloud
scan_with 'USERSTANDARD broken "proc check tree { error boom }"\n'
st=$?
[ "$st" = 1 ] || fail "failing check: status $st, expected 1"
rows standards.chk | grep -qP '^""\t0\t0\t-2\t"broken"' || fail "failing check: not -2"
grep -q 'check broken' "$work/stderr" || { fail "failing check: not on the console"; cat "$work/stderr"; }

# --- every metric and rule over the sample project: the summary tables are there
rm -rf "$out"
"$scan" -a "${MRV_SOURCE_DIR:?}/examples" -d "$out" -adt -rc >"$work/stdout" 2>"$work/stderr" ||
  fail "examples: status $?"
head -8 "$out/classes.dat" | grep -q 'cl_locm' || fail "examples: no cl_locm in classes.dat"
metrics=$(awk '$1 == "METRIC" { print $3 }' "$install/data/audit_c++/Metrics.mst" | sort -u)
shown=$(column standards.chk rule | sort -u | comm -12 - <(printf '%s\n' "$metrics") | wc -l)
[ "$shown" -gt 0 ] || fail "examples: no metric out of bounds among the results"

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
