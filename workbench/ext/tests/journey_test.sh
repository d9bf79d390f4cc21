#!/usr/bin/env bash
# A user's way through the bench workbench with the extension, on the sample sources: the
# project is built from the Build command (the Build tab shows the analyzers' lines) and opened
# again without a second conversion question; the menu bar's reports and Kiviat are grayed with
# their reasons, commands run from a context menu; the property sheet and Options show their
# pages' forms, and Options takes a typed value; the quality-model file opens in the editor; a
# project whose analyzer fails shows the tool's error line, the end and the log's path in the
# Build tab; a criterion whose formula is typed in the editor's expression dialog is saved with
# the model and, after the project is opened again, rates the functions as their .mtr files say.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cp "$MRV_SOURCE_DIR"/examples/*.c "$MRV_SOURCE_DIR"/examples/*.h "$work/"
cp "$MRV_INSTALL_DIR/ref/default.ref" "$work/model.ref"
project() {  # <name> <extra records>...
  local name=$1 number=2 file
  shift
  {
    echo 'MORVANE PROJECT FILE 1'
    echo "project \"$work/$name.wkp\""
    for file in main.c rpn.c shapes.c text.c legacy.c model.ref; do
      echo "fileref $number 0 0 0 \"$work/$file\" \"\""
      number=$((number + 1))
    done
    echo 'prop 1 0 "@MRV:MODULES" "audit" "rule"'
    echo 'prop 1 0 "@MRV:LANGUAGE" "c"'
    echo 'prop 1 0 "@MRV:DATA_DIR" "data"'
    printf '%s\n' "$@"
  } > "$work/$name.wkp"
}
project demo
mkdir -p "$work/tools"
printf '#!/bin/sh\necho "Analyzing: $3"\necho "$3:1: cannot open windows.h" >&2\nexit 2\n' \
  > "$work/tools/mrv_c"
chmod +x "$work/tools/mrv_c"
project failing "prop 1 0 \"@MRV:TOOLS_DIR\" \"$work/tools\""

cat > "$work/journey.scn" <<'SCN'
# Never built with the rule module: the conversion is offered once.
answer message Morvane no
open demo.wkp
command Mrv 32787
wait 300
# Nothing runs now: Stop is grayed and says why.
command Mrv 32789
close demo.wkp
open demo.wkp
close demo.wkp
open demo.wkp
# The installation's reports show nothing: their commands are grayed and say why.
menu "Browse/Metrics Dictionary"
menu "Browse/Quality/Quality Report"
context FILEVIEW demo.wkp
tcl "proc rated {} { set out {}; foreach r $::applications { foreach p [tclapi::assoc $r project] { set q [tclapi::call $p GetQualityModel]; foreach c [tclapi::assoc $q functionCriteria] { if {[string match *FunctionCriteria_1 [tclapi::get $c name]]} { set crit $c } }; set f [tclapi::assoc $crit formula]; foreach comp [tclapi::assoc $p component] { if {[tclapi::call $comp IsFunction] && ![tclapi::call $comp IsExternal]} { lappend out \"[tclapi::get $comp name] [format %g [tclapi::call $f Evaluate $comp]]\" } } } }; join [lsort $out] , }"
tcl "proc comp {name} { foreach r $::applications { foreach p [tclapi::assoc $r project] { foreach c [tclapi::assoc $p component] { if {[tclapi::get $c name] eq $name} { return $c } } } }; error \"no component $name\" }"
select "tcl:comp main/main"
menu "View/Kiviat graph"
properties
ok
options
page 1
type 1054 1000
ok
options
page 1
cancel
activate demo.wkp/model.ref
# A criterion of the functions, its formula typed in the editor's expression dialog, saved.
tcl "proc qm {} { foreach r $::applications { foreach p [tclapi::assoc $r project] { return [tclapi::call $p GetQualityModel] } } }"
select tcl:qm
command Mrv 32800
tcl "proc crit {} { foreach c [tclapi::assoc [qm] functionCriteria] { if {[string match *FunctionCriteria_1 [tclapi::get $c name]]} { return $c } } }"
select tcl:crit
window activate "[Criteria] FunctionCriteria_1"
answer modal "Expression Editor" play type 1104 "VAL(VG) + VAL(STMT)" click 1
window click 1019
window command 57603
close demo.wkp
open demo.wkp
tcl "rated"
answer message Morvane no
open failing.wkp
context FILEVIEW failing.wkp Build
wait 60
SCN
status=0
"$MRV_INSTALL_DIR/bin/benchhost" --extension "$MRV_INSTALL_DIR/lib/libmvplugin.so" \
  --transcript "$work/out.txt" "$work/journey.scn" > /dev/null || status=$?
fail() { echo "$1"; cat "$work/out.txt"; exit 1; }
[ "$status" = 0 ] || fail "status $status"

# The Build tab: a step a source, the analyzers' own lines, the end.
[ "$(grep -c "^  Build: \"$MRV_INSTALL_DIR/bin/mrv_c\" " "$work/out.txt")" = 5 ] ||
  fail "mrv_c steps in the Build tab"
grep -qxF "  Build: Analyzing: $work/legacy.c..." "$work/out.txt" || fail "no analyzer line"
[ "$(grep -cxF '  Build: build ok' "$work/out.txt")" = 1 ] || fail "no end of the build"
# The built project loads without a missing file (the empty table of accepted violations).
! grep -qF '.drg: Error(1021)' "$work/out.txt" || fail "loading the built project reports its accepted violations missing"
# Only the first open asked (a second question would have stopped the scenario).
grep -qx 'prop 1 0 "@MRV_BUILDER:VERSION" "620"' "$work/demo.wkp" || fail "no builder version"

grep -qx '  grayed: no build is running' "$work/out.txt" || fail "Stop did not say why it is grayed"
# Menu bar and context menu: the reports say why they are grayed, the context menu offers the
# build.
for line in '  grayed: this installation has no report behind this command' \
  "  grayed: this installation's Quality Report shows nothing; the viewer (mvresults) shows it" \
  '  grayed: this installation draws no Kiviat graph: the viewer (mvresults) shows the Kiviat graphs'; do
  grep -qxF -- "$line" "$work/out.txt" || fail "menus: no \"$line\""
done
grep -qE '^  item [0-9]+ "&Build"$' "$work/out.txt" || fail "no Build in the context menu"

# The sheets show their pages' forms: labels and boxes of the templates.
for line in '  *page 0 207 "General"' '    label -1 "Name:" at' '    edit box 1087 "main/main" (read-only) at' \
  '  *page 0 1027 "HTML Reports"' '    radio button 1028 "Use Java Applets" (group) at' \
  '    check box 1055 "Left Menu Frame" at' '  *page 1 107 "Metric limits"' \
  '    edit box 1054 "32767" at'; do
  grep -qF -- "$line" "$work/out.txt" || fail "sheets: no \"$line\""
done
[ "$(grep -cx '  ended: 0' "$work/out.txt")" = 3 ] || fail "a sheet did not end well"
# Without the module "test" the project has no MC/DC: no MC/DC page.
! grep -qF ' 209 "MCDC"' "$work/out.txt" || fail "an MC/DC page without MC/DC"
# What was typed into Options is what Options shows next time.
grep -qF '    edit box 1054 "1000" at' "$work/out.txt" || fail "Options did not keep the typed limit"

# The quality-model file opens in the editor.
grep -qx '  activated: 1' "$work/out.txt" || fail "the editor did not take the .ref file"

# The criterion came back with the project and rates each function of the sources (external ones
# have no values) as the analyzer measured it: VG plus STMT of the function's rows in its .mtr.
grep -qF 'FunctionCriteria_1' "$work/model.ref" || fail "the criterion was not saved"
awk '
  FNR == 1 { file++ }
  /^metric ::= [{]/ { part = "metric"; next }
  /^class_instance ::= [{]/ { part = "class"; next }
  /^metric_instance ::= [{]/ { part = "value"; next }
  /^[}]/ { part = ""; next }
  part != "" {
    line = $0; gsub(/[{}"]/, "", line); split(line, f, ",")
    if (part == "metric") metric[file, f[1]] = f[2]
    else if (part == "class") name[file, f[1]] = f[2]
    else if (metric[file, f[3]] == "VG" || metric[file, f[3]] == "STMT") sum[file, f[4]] += f[2]
  }
  END { for (key in sum) printf "%s %g\n", name[key], sum[key] }' "$work"/data/*.mtr | LC_ALL=C sort > "$work/mtr.txt"
sed -n 's/^  = \(.* [0-9.e+-]*,.*\)$/\1/p' "$work/out.txt" | tr ',' '\n' | LC_ALL=C sort > "$work/rated.txt"
[ -s "$work/rated.txt" ] || fail "no rated values"
[ "$(wc -l < "$work/rated.txt")" -ge 20 ] || fail "too few rated functions: $(cat "$work/rated.txt")"
diff "$work/mtr.txt" "$work/rated.txt" > "$work/rated.diff" ||
  fail "rated values differ from the .mtr files: $(cat "$work/rated.diff")"

# The failing tool: its error line, the end and where the log is.
for line in "  Build: error: $work/main.c:1: cannot open windows.h" '  Build: the step ended with 2' \
  '  Build: build ko' "  Build: see $work/data/build.log"; do
  grep -qxF -- "$line" "$work/out.txt" || fail "failing build: no \"$line\""
done
echo ok
