#!/usr/bin/env bash
# qa_java_scan's class-use and inheritance metrics as the classes table gives them when only
# they are selected (fixtures/java_classuse): they select the class graphs they read, which the
# run writes beside.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
mrv_scratch work
cp -r "$fixtures/java_classuse" "$work/app"

{
  echo "METRIC classes class"
  for m in cu_level cu_cdused cu_cused cu_cdusers cu_cusers \
    in_depth in_derived in_dderived in_inherits in_dinherits; do
    echo "METRIC classes $m MINMAX 0 100000"
  done
} >"$work/only.cfg"
"$scan" -a "$work/app" -d "$work/out" -m "$work/only.cfg" >"$work/out.txt" 2>&1 ||
  mrv_fail "status $? $(cat "$work/out.txt")"
for f in classes_inheritance.graph classes_use.graph; do
  [ -f "$work/out/$f" ] || mrv_fail "no $f"
done

# value CLASS COLUMN: the classes table's value for that class.
value() {
  awk -F'\t' -v key="$1" -v column="$2" '
    /^COLUMNS / { names = NR + 1 }
    NR == names { for (i = 1; i <= NF; i++) at[$i] = i }
    data { gsub(/"/, ""); if ($(at["class"]) == key) { print $(at[column]); exit } }
    /^DATA$/ { data = 1 }' "$work/out/classes.dat"
}

while read -r class column expected; do
  [ -z "$class" ] && continue
  got=$(value "$class" "$column")
  [ "$got" = "$expected" ] || mrv_fail "$class $column = '$got', expected $expected"
done <<'EOF2'
Square in_depth 2
Square in_inherits 2
Square in_dinherits 1
Shape in_derived 3
Shape in_dderived 1
Base in_derived 2
Part in_depth 3
Part in_dinherits 1
Alone in_depth 0
Alone in_derived 0
Alone cu_level 0
Alone cu_cused 0
Alone cu_cusers 0
Alone cu_cdused 0
Left cu_cused 1
Left cu_cusers 1
Left cu_level 1
Right cu_cused 1
Right cu_cusers 1
Right cu_level 1
EOF2
echo "ok"
