#!/usr/bin/env bash
# The browser panes in the bench workbench with the extension: the Quality tree of a project's
# quality model (folders, the scope sub-folders that have objects) and the Tests tree of its
# results file, each following a deletion and its undo; closing the project takes its trees away.
# Nothing goes to the standard output.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "$MRV_SOURCE_DIR/workbench/ext/tests/benchplay.sh"
mrv_scratch work
golden="$MRV_SOURCE_DIR/workbench/ext/tests/data/panes.golden"
cp "$MRV_INSTALL_DIR/ref/default.ref" "$work/model.ref"
cp "$MRV_SOURCE_DIR/tools/merge/tests/data/a.dyn" "$work/run.dyn"
cat > "$work/audit.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/audit.wkp"
fileref 2 0 0 0 "$work/model.ref" ""
prop 1 0 "@MRV:STATE" "ok"
prop 1 0 "@MRV:STATE_audit" "ok"
prop 1 0 "@MRV:MODULES" "audit"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:DATA_DIR" "."
WKP
cat > "$work/tests.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/tests.wkp"
fileref 2 0 0 0 "$work/run.dyn" ""
prop 1 0 "@MRV:STATE" "ok"
prop 1 0 "@MRV:STATE_test" "ok"
prop 1 0 "@MRV:MODULES" "test"
prop 1 0 "@MRV:LANGUAGE" "c"
prop 1 0 "@MRV:DATA_DIR" "."
WKP

cat > "$work/panes.scn" <<'SCN'
tab MRV
open audit.wkp
tcl "proc metric {name} { foreach r $::applications { foreach p [tclapi::assoc $r project] { foreach f [tclapi::assoc $p qualityModelFile] { foreach q [tclapi::assoc $f qualityModel] { foreach m [tclapi::assoc $q metric] { if {[tclapi::get $m mnemonic] eq $name} { return $m } } } } } }; error \"no metric $name\" }"
dump panes
# A deleted metric leaves its sub-folder; the undo brings it back in its place.
select "tcl:metric GOTO"
command delete
dump panes
undo
dump panes
close audit.wkp
dump panes
open tests.wkp
tcl "proc test {name} { foreach r $::applications { foreach p [tclapi::assoc $r project] { foreach d [tclapi::assoc $p dynamicFile] { foreach t [tclapi::assoc $d test] { if {[tclapi::get $t name] eq $name} { return $t } } } } }; error \"no test $name\" }"
dump panes
# A deleted test leaves its results file; the undo brings it back.
select "tcl:test planned"
command delete
dump panes
undo
dump panes
# The results file changes: the project's results load again and the tree shows the new ones.
touch run.dyn
idle
dump panes
close tests.wkp
dump panes
SCN
bench_play "$work/panes.scn" "$golden" --without-load-report
echo ok
