#!/usr/bin/env bash
# mvresults /Automation script.tcl ?args?: the hidden viewer runs the script against its
# application object over the examples/ project analysed by the installed analyzer, and ends with
# the script's status (1 and the error on stderr when it fails).
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
[ -x "$install/bin/mrv_c" ] || mrv_skip "the analyzer is not installed"
mrv_scratch scratch
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail=0

# The examples/ project: the analyzer's results of every source beside a project file.
mkdir -p "$scratch/project/data"
project=$scratch/project/demo.wkp
{
  echo "MORVANE PROJECT FILE 1"
  echo "project \"$project\""
  ref=2
  for source in "$MRV_SOURCE_DIR"/examples/*.c; do
    (cd "$scratch/project/data" && "$install/bin/mrv_c" -nodate -o "$(basename "${source%.c}").sta" \
      "$source" >/dev/null 2>&1) || mrv_skip "the analyzer fails on $source"
    echo "fileref $ref 0 0 0 \"$source\" \"\""
    ref=$((ref + 1))
  done
  echo "fileref $ref 0 0 0 \"$install/ref/default.ref\" \"\""
  echo 'prop 1 0 "@MRV:DATA_DIR" "data"'
  echo 'prop 1 0 "@MRV:LANGUAGE" "c"'
  echo 'prop 1 0 "@MRV:MODULES" "audit"'
  echo 'prop 1 0 "@MRV:STATE_audit" "ok"'
} >"$project"

# run NAME STATUS PATTERN SCRIPT ARGS...: the status and a line of the error stream.
run() {
  local name=$1 status=$2 pattern=$3 script=$4
  shift 4
  printf '%s' "$script" >"$scratch/script.tcl"
  timeout 120 "$install/bin/mvresults" /Automation "$scratch/script.tcl" "$@" \
    >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" != "$status" ] || { [ -n "$pattern" ] && ! grep -q -- "$pattern" "$scratch/err"; }; then
    echo "FAIL $name: status $got (want $status), stderr:"
    cat "$scratch/err"
    fail=1
  fi
}

run "the application object" 0 "" '
set app $::mvviewer::app
if {[tclapi::call $app ProjectFile] ne "None"} { error "a project before any was opened" }
if {[tclapi::call $app projectFILE] ne "None"} { error "names do not ignore case" }
if {![catch {tclapi::set $app ProjectFile x} message] || ![string match "*not supported*" $message]} {
  error "a property was written: $message"
}
if {$argc != 2 || [lindex $argv 1] ne "two words" || ![file exists [lindex $argv 0]]} {
  error "arguments: $argv"
}
puts "ran [file tail $argv0]"
' "$project" "two words"
grep -q "^ran script.tcl$" "$scratch/out" || { echo "FAIL: the script's output: $(cat "$scratch/out")"; fail=1; }

run "an error" 1 'no method "Nowhere" in class CEmbeddedDocument' \
  'tclapi::call $::mvviewer::app Nowhere'
run "exit with a status" 3 "" 'exit 3'
# A script that edits the workspace: at its end the hidden viewer closes the workspace without
# asking whether to save it (nobody could answer), saves nothing, and ends with the script's
# status.
workspace=$scratch/project/functions.mws
{
  printf 'Entities_Definitions DEFINITIONS ::= BEGIN\n'
  printf 'general_information ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tcreation_date string\n\t}\n}\n'
  printf 'request ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tpattern string,\n'
  printf '\t\tsource_files SEQUENCE OF string,\n\t\tproperties string\n\t}\n}\n'
  printf 'domain_element ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tidentity oid,\n\t\tname string,\n'
  printf '\t\tcomponent string,\n\t\tparent oid\n\t}\n}\n'
  printf 'last_project ::= SEQUENCE OF {\n\tSEQUENCE {\n\t\tpath_name string\n\t}\n}\n'
  printf 'last_project ::= {\n\t{"%s"}\n}\n' "$project"
  printf 'general_information ::= {\n\t{"Monday,January 5, 2026"}\n}\n'
  printf 'request ::= {\n\t{"",NULL,""}\n}\n'
  printf 'domain_element ::= {\n\t{"1", "", "gcd", "0"}\n}\nEND\n'
} >"$workspace"
cp "$workspace" "$scratch/workspace.before"
edit_rows=(
  "InitWorkSpace|0|if {![tclapi::call \$app InitWorkSpace]} { error \"InitWorkSpace failed\" }"
  "GroupSelection|5|tclapi::call \$app SelectComponents {}
if {![tclapi::call \$app GroupSelection All]} { error \"no group made\" }
exit 5"
)
for row in "${edit_rows[@]}"; do
  IFS='|' read -r -d '' name status edit <<<"$row"
  edit=${edit%$'\n'}
  run "$name, then the end" "$status" "" "
set app \$::mvviewer::app
if {![tclapi::call \$app LoadWorkSpace [lindex \$argv 0]]} { error \"the workspace did not open\" }
$edit
" "$workspace"
  cmp -s "$workspace" "$scratch/workspace.before" || { echo "FAIL $name: the workspace was saved"; fail=1; }
done

timeout 120 "$install/bin/mvresults" /Automation "$scratch/none.tcl" >/dev/null 2>"$scratch/err"
status=$?
if [ "$status" != 1 ] || ! grep -q "none.tcl" "$scratch/err"; then
  echo "FAIL a missing script: status $status, stderr: $(cat "$scratch/err")"
  fail=1
fi

exit $fail
