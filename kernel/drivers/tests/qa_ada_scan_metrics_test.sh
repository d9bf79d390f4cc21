#!/usr/bin/env bash
# qa_ada_scan's Ada size metrics as the module and functions tables give them for small sources
# (fixtures/ada_metrics): Halstead counts with and without in-body counting, line, syntax-item,
# comment and statement counts, declared data, exports, with names and parameters.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
mrv_scratch work
cp -r "$fixtures/ada_metrics" "$work/app"

metrics_module="md_n1 md_n2 md_N1 md_N2 md_line_old md_synt md_decl md_algo md_comm_old
md_stat_old md_consts md_types md_vars md_excs md_expva md_expco md_expex md_expty md_expfn
md_with"
metrics_functions="n1 n2 N1 N2 n1_old n2_old N1_old N2_old lc_line lc_synt lc_decl lc_algo
lc_comm lc_stat lc_line_old lc_synt_old lc_decl_old lc_algo_old lc_comm_old lc_stat_old
dc_consts dc_types dc_vars dc_excs ic_param"

# selection NAME VALUE: every metric above with wide bounds, NAME's given as VALUE instead.
selection() {
  local name
  for name in $metrics_module; do echo "METRIC module $name MINMAX 0 100000"; done
  for name in $metrics_functions; do
    if [ "$name" = "$1" ]; then
      echo "METRIC functions $name $2"
    else
      echo "METRIC functions $name MINMAX 0 100000"
    fi
  done
  printf '%s\n' "METRIC module module" "METRIC functions module" "METRIC functions function"
}

# run NAME METRIC VALUE: analyses the application into $work/NAME.
run() {
  selection "$2" "$3" >"$work/$1.cfg"
  "$scan" -a "$work/app" -d "$work/$1" -m "$work/$1.cfg" >"$work/$1.out" 2>&1 ||
    mrv_fail "run $1: status $? $(cat "$work/$1.out")"
}

# check NAME: each line "table key column expected" of the input against run NAME's tables.
check() { mrv_table_checks "$work/$1"; }

run plain - -
run inbody n2 "MINMAX 0 100000 STRING in_body"
run inbody1 n1 "MINMAX 0 50 STRING in_body"

# X := A + 1: the statements list, the assignment and the addition; the operands H, X, A, 1.
# The old family adds the body and its block; a declaration (its part, the declaration and its
# names list; the operands B, Integer, 0) changes only the old family's values.
check plain <<'EOF_CASES'
functions h.adb|H n1 3
functions h.adb|H N1 3
functions h.adb|H n2 4
functions h.adb|H N2 4
functions h2.adb|H2 n1 3
functions h2.adb|H2 N1 3
functions h2.adb|H2 n2 4
functions h2.adb|H2 N2 4
functions h.adb|H n1_old 5
functions h2.adb|H2 n1_old 8
functions h2.adb|H2 N2_old 7
EOF_CASES
# "in_body" given to n2 alone: every current measure leaves the header out; the old family not.
check inbody <<'EOF_CASES'
functions h.adb|H n1 3
functions h.adb|H n2 3
functions h.adb|H N2 3
functions h.adb|H n1_old 5
EOF_CASES
check inbody1 <<'EOF_CASES'
functions h.adb|H n2 3
functions h2.adb|H2 n1 3
EOF_CASES
# Module values count the whole tree: h2.adb's operands H2, B, Integer, 0, X, A, 1.
check plain <<'EOF_CASES'
module h.adb md_n2 4
module h2.adb md_n2 7
EOF_CASES

# A package body's module values: the compilation, its unit and its empty context clause; the
# module's last line. The package body alone: itself and its name as declarations; its block,
# declarative part, statements list and the null statement its missing "begin" stands for. The
# nested procedure: null, the pragma and X := 1 as statements, the declaration too in the old
# family, with the comments before it and after its last statement; as declarative items
# itself, its header, name and empty formal part, and the declaration with its names list, X,
# Integer and 0.
check plain <<'EOF_CASES'
module k.adb md_synt 3
module k.adb md_algo 3
module k.adb md_decl 0
module k.adb md_line_old 11
module k.adb md_comm_old 0
module k.adb md_stat_old 0
functions k.adb|K lc_line 11
functions k.adb|K lc_synt 6
functions k.adb|K lc_comm 0
functions k.adb|K lc_stat 2
functions k.adb|K lc_comm_old 2
functions k.adb|K lc_stat_old 9
functions k.adb|P lc_line 8
functions k.adb|P lc_comm 2
functions k.adb|P lc_stat 4
functions k.adb|P lc_stat_old 6
functions k.adb|P lc_decl 10
functions k.adb|P lc_decl_old 10
EOF_CASES

# Declared data, exports, with names and parameters.
check plain <<'EOF_CASES'
module d.ads md_expva 3
module d.ads md_expco 2
module d.ads md_expex 1
module d.ads md_expty 1
module d.ads md_expfn 2
module d.ads md_with 0
module d.ads md_consts 3
module d.ads md_vars 4
module d.ads md_types 1
module d.ads md_excs 1
functions d.ads|D dc_vars 4
functions d.ads|P ic_param 2
module e.adb md_with 3
module e.adb md_expva 0
module e.adb md_expfn 0
module e.adb md_vars 3
functions e.adb|E dc_vars 1
functions e.adb|Q dc_vars 2
EOF_CASES

# The in-body option needs bounds that an int holds: other values are refused.
n=0
while IFS='|' read -r metric given; do
  [ -z "$metric" ] && continue
  n=$((n + 1))
  printf 'METRIC functions %s %s\n' "$metric" "$given" >"$work/refused$n.cfg"
  "$scan" -a "$work/app" -d "$work/refused$n" -m "$work/refused$n.cfg" >"$work/refused$n.out" 2>&1 &&
    mrv_fail "$metric $given accepted"
  grep -q "parameter refused: METRIC functions $metric" "$work/refused$n.out" ||
    mrv_fail "$metric $given: no refusal shown: $(cat "$work/refused$n.out")"
done <<'EOF_CASES'
n1|STRING in_body
n2_old|STRING in_body
n1|MINMAX 0 5000000000 STRING in_body
n2|MINMAX -5000000000 10 STRING in_body
EOF_CASES

mrv_verdict
