#!/usr/bin/env bash
# Tests dragged between two results files in the bench workbench with the extension: a copy with
# the control key, a move without, each pasted under one command that undo takes back; what
# carries no test is refused. Nothing goes to the standard output.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "$MRV_SOURCE_DIR/workbench/ext/tests/benchplay.sh"
mrv_scratch work
golden="$MRV_SOURCE_DIR/workbench/ext/tests/data/drop.golden"
cp "$MRV_SOURCE_DIR/tools/merge/tests/data/a.dyn" "$work/run.dyn"
cp "$MRV_SOURCE_DIR/tools/merge/tests/data/b.dyn" "$work/other.dyn"
cat > "$work/tests.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/tests.wkp"
fileref 2 0 0 0 "$work/run.dyn" ""
fileref 3 0 0 0 "$work/other.dyn" ""
prop 1 0 "@MRV:STATE" "ok"
prop 1 0 "@MRV:STATE_test" "ok"
prop 1 0 "@MRV:MODULES" "test"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:DATA_DIR" "."
WKP

cat > "$work/drop.scn" <<'SCN'
tab MRV
open tests.wkp
tcl "proc dyn {name} { foreach r $::applications { foreach p [tclapi::assoc $r project] { foreach d [tclapi::assoc $p dynamicFile] { if {[tclapi::get $d fileName] eq $name} { return $d } } } }; error \"no results file $name\" }"
tcl "proc test {file name} { foreach t [tclapi::assoc [dyn $file] test] { if {[tclapi::get $t name] eq $name} { return $t } }; error \"no test $name\" }"
tcl "proc tests {file} { set out {}; foreach t [tclapi::assoc [dyn $file] test] { lappend out [tclapi::get $t name] }; return $out }"
tcl "tests run.dyn"
tcl "tests other.dyn"
# A copy with the control key: the pasted test joins run.dyn on the command, leaves on its undo.
drop "tcl:test other.dyn T1" on "tcl:dyn run.dyn" ctrl
tcl "tests run.dyn"
dump undo
undo
tcl "tests run.dyn"
# Without the key: a move; two tests go under one command.
drop "tcl:test run.dyn T1_2" "tcl:test run.dyn planned" on "tcl:dyn other.dyn"
tcl "tests other.dyn"
undo
tcl "tests other.dyn"
# No test, nothing taken; with a test among them, only the test.
drop "tcl:dyn other.dyn" on "tcl:dyn run.dyn" ctrl
drop "tcl:dyn other.dyn" "tcl:test other.dyn T1" on "tcl:dyn run.dyn"
tcl "tests run.dyn"
close tests.wkp
SCN
bench_play "$work/drop.scn" "$golden" --without-load-report
echo ok
