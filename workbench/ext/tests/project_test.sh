#!/usr/bin/env bash
# Projects in the bench workbench with the extension: each load is reported in the tab MRV (a
# built project with its log, one never built, one whose quality model does not read, with the
# reader's message before the loaded line), the panes follow the projects' modules, and a results
# file that comes back reloads its project at the next idle time. Nothing goes to the standard
# output.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
source "$MRV_SOURCE_DIR/workbench/ext/tests/benchplay.sh"
mrv_scratch work
golden="$MRV_SOURCE_DIR/workbench/ext/tests/data/project.golden"
# The source file sits in the scratch folder: a pane names it by its folder relative to the
# project's, which must not depend on where the source tree was checked out.
mkdir -p "$work/src"
cp "$MRV_SOURCE_DIR/examples/main.c" "$work/src/main.c"

project() {  # <name> <extra records>...
  local name=$1
  shift
  {
    echo 'MORVANE PROJECT FILE 1'
    echo "project \"$work/$name.wkp\""
    echo "fileref 2 0 0 0 \"$work/src/main.c\" \"\""
    printf '%s\n' "$@"
  } > "$work/$name.wkp"
}
project built 'prop 1 0 "@MRV:STATE" "ok"' "prop 1 0 \"@MRV:BUILD_LOG\" \"$work/build.log\""
project unbuilt
printf 'this is not a quality model {\n' > "$work/model.ref"
project badref "fileref 3 0 0 0 \"$work/model.ref\" \"\"" 'prop 1 0 "@MRV:STATE" "ok"' \
  'prop 1 0 "@MRV:STATE_audit" "ok"' 'prop 1 0 "@MRV:MODULES" "audit"' \
  'prop 1 0 "@MRV:LANGUAGE" "c"' 'prop 1 0 "@MRV:DATA_DIR" "."'
: > "$work/run.dyn"
project tests "fileref 3 0 0 0 \"$work/run.dyn\" \"\"" 'prop 1 0 "@MRV:STATE" "ok"' \
  'prop 1 0 "@MRV:MODULES" "test"'

cat > "$work/projects.scn" <<'SCN'
tab MRV
open built.wkp
open unbuilt.wkp
open badref.wkp
open tests.wkp
dump panes
# The results file leaves and comes back: one reload at the next idle time.
select tests.wkp/run.dyn
command delete
undo
idle
idle
close badref.wkp
dump panes
close tests.wkp
close unbuilt.wkp
close built.wkp
dump panes
SCN
bench_play "$work/projects.scn" "$golden"
echo ok
