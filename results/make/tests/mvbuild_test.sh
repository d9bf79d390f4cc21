#!/usr/bin/env bash
# mvbuild end to end over a scratch copy of the sample project with the shipped build action and
# the real analyzers; then a tool that fails, a source whose name holds quotes and blanks, and
# the exit statuses of runs that cannot start.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
SRC=${MRV_SOURCE_DIR:?}/examples
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
MVBUILD=$INSTALL/bin/mvbuild

source "$(dirname "$0")/project_file.sh"
# project_file DIR NAME PROPS FILE...: the project DIR/NAME.wkp.
project_file() {
  local dir=$1 name=$2
  shift 2
  mvbuild_project_file "$dir/$name.wkp" "$@"
}

# The sample project: every source and header, results under data/.
DEMO=$WORK/demo
mkdir -p "$DEMO/src"
cp "$SRC"/*.c "$SRC"/*.h "$DEMO/src/"
files=()
for f in "$DEMO"/src/*; do files+=("src/$(basename "$f")"); done
project_file "$DEMO" demo "DATA_DIR data
LANGUAGE c
MODULES audit rule" "${files[@]}"

"$MVBUILD" "$DEMO/demo.wkp" >"$WORK/out" 2>"$WORK/err"
st=$?
[ "$st" = 0 ] || { fail "demo: status $st"; cat "$WORK/out" "$WORK/err"; }
for f in "$DEMO"/src/*.c; do
  stem=$(basename "$f" .c)
  head -1 "$DEMO/data/$stem.sta" 2>/dev/null | grep -q '^<archive V3.0>' || fail "no archive for $stem"
  [ -s "$DEMO/data/$stem.mtr" ] || fail "no metric file for $stem"
done
head -1 "$DEMO/data/demo.chk" 2>/dev/null | grep -qx 'VQL VIEW' || fail "no violation table"
grep -q '"SwitchDefault"\|"NoGoto"\|"FunctionNaming"' "$DEMO/data/demo.chk" || fail "no rule in the table"
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "ok"' "$DEMO/demo.wkp" || fail "STATE_audit: $(grep STATE "$DEMO/demo.wkp")"
grep -qxF 'prop 1 0 "@MRV:STATE_rule" "ok"' "$DEMO/demo.wkp" || fail "STATE_rule"
grep -qxF 'prop 1 0 "@MRV:STATE" "ok"' "$DEMO/demo.wkp" || fail "STATE"
grep -qxF "prop 1 0 \"@MRV:BUILD_LOG\" \"$DEMO/data/build.log\"" "$DEMO/demo.wkp" || fail "BUILD_LOG"
tail -1 "$DEMO/data/build.log" | grep -qx 'build ok' || fail "log: $(tail -3 "$DEMO/data/build.log")"
# One mrv_c line per C source, then mrv_norms_c; the tools' own lines between them.
[ "$(grep -c '^"[^"]*/mrv_c" ' "$DEMO/data/build.log")" = 5 ] || fail "mrv_c steps: $(grep -c mrv_c "$DEMO/data/build.log")"
grep -q '^"[^"]*/mrv_norms_c" ' "$DEMO/data/build.log" || fail "no mrv_norms_c step"
grep -q '^Analyzing: ' "$DEMO/data/build.log" || fail "the tools' output is not in the log"
# The user sees the steps and the tools' lines, as the log holds them.
[ "$(grep -c '^"[^"]*/mrv_c" ' "$WORK/out")" = 5 ] || fail "mrv_c steps on the console: $(cat "$WORK/out")"
grep -q '^Analyzing: ' "$WORK/out" || fail "the tools' output is not on the console"
tail -1 "$WORK/out" | grep -qx 'build ok' || fail "console: $(tail -3 "$WORK/out")"
# The results were loaded: no complaint about the settings.
grep -q 'No metrics file\|No ren file' "$WORK/out" && fail "settings: $(cat "$WORK/out")"

# A tool that fails ends the run as ko: status 1, the failing module and those after it ko.
TOOLS=$WORK/tools
mkdir -p "$TOOLS"
printf '#!/bin/sh\necho "from the tool $*"\necho "to errput" >&2\nexit 3\n' >"$TOOLS/mrv_c"
chmod +x "$TOOLS/mrv_c"
cp "$INSTALL/bin/mrv_norms_c" "$TOOLS/" 2>/dev/null || ln -s "$INSTALL/bin/mrv_norms_c" "$TOOLS/"
FAILING=$WORK/failing
mkdir -p "$FAILING"
cp "$SRC/main.c" "$FAILING/"
project_file "$FAILING" failing "DATA_DIR out
LANGUAGE c
TOOLS_DIR $TOOLS" main.c
"$MVBUILD" "$FAILING/failing.wkp" >"$WORK/out" 2>"$WORK/err"
st=$?
[ "$st" = 1 ] || { fail "failing tool: status $st"; cat "$WORK/out" "$WORK/err"; }
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "ko"' "$FAILING/failing.wkp" || fail "failing: STATE_audit"
grep -qxF 'prop 1 0 "@MRV:STATE_rule" "ko"' "$FAILING/failing.wkp" || fail "failing: STATE_rule"
grep -qx "from the tool -o $FAILING/out $FAILING/main.c" "$FAILING/out/build.log" || fail "output line"
grep -qx 'error: to errput' "$FAILING/out/build.log" || fail "errput line"
grep -qx 'the step ended with 3' "$FAILING/out/build.log" || fail "exit code in the log"
# On the console: the tool's lines, its error line, the end and where the log is.
for line in "from the tool -o $FAILING/out $FAILING/main.c" 'error: to errput' \
  'the step ended with 3' 'build ko' "see $FAILING/out/build.log"; do
  grep -qxF "$line" "$WORK/out" || fail "console of the failing build: no \"$line\" in $(cat "$WORK/out")"
done

# A source named a "b".c (and a folder with a blank) reaches mrv_c as one argument; mrv_norms_c's
# command file cannot name it, so the rule step ends ko with the reason instead of skipping it.
printf '#!/bin/sh\nfor a in "$@"; do echo "arg[$a]"; done\n' >"$TOOLS/mrv_c"
QUOTED="$WORK/with blank"
mkdir -p "$QUOTED"
cp "$SRC/main.c" "$QUOTED/a \"b\".c"
project_file "$QUOTED" quoted "DATA_DIR out
LANGUAGE c
TOOLS_DIR $TOOLS" 'a "b".c'
"$MVBUILD" "$QUOTED/quoted.wkp" >"$WORK/out" 2>"$WORK/err"
st=$?
grep -qxF "arg[$QUOTED/a \"b\".c]" "$QUOTED/out/build.log" || { fail "quoted source"; cat "$QUOTED/out/build.log"; }
[ "$(grep -c '^arg\[' "$QUOTED/out/build.log")" = 3 ] || fail "quoted: $(grep '^arg' "$QUOTED/out/build.log")"
[ "$st" = 1 ] || fail "quoted source: status $st"
grep -qxF "error: mrv_norms_c cannot read the file name \"$QUOTED/a \"b\".c\": it holds a double quote" \
  "$WORK/out" || fail "quoted source: no reason in $(cat "$WORK/out")"
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "ok"' "$QUOTED/quoted.wkp" || fail "quoted: STATE_audit"
grep -qxF 'prop 1 0 "@MRV:STATE_rule" "ko"' "$QUOTED/quoted.wkp" || fail "quoted: STATE_rule"
grep -q mrv_norms_c/rules "$QUOTED/out/build.log" && fail "quoted: mrv_norms_c ran"

# Runs that cannot start: a wrong command line, an unreadable project, an unknown action, a
# language that is not built (an error, saved, and NotifyEnd false).
"$MVBUILD" >/dev/null 2>"$WORK/err"; st=$?
[ "$st" = 2 ] && grep -qx 'usage: mvbuild <project> \[action\]' "$WORK/err" || fail "usage: $st"
"$MVBUILD" "$WORK/none.wkp" >/dev/null 2>"$WORK/err"; st=$?
[ "$st" = 2 ] && grep -q 'cannot read the project file' "$WORK/err" || fail "missing project: $st"
"$MVBUILD" "$DEMO/demo.wkp" nosuchaction >/dev/null 2>"$WORK/err"; st=$?
[ "$st" = 2 ] || fail "unknown action: $st"
project_file "$FAILING" cobol "DATA_DIR out
LANGUAGE cobol" main.c
"$MVBUILD" "$FAILING/cobol.wkp" >/dev/null 2>&1; st=$?
[ "$st" = 1 ] || fail "cobol project: $st"
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "error"' "$FAILING/cobol.wkp" || fail "cobol: STATE_audit"

# C++, Java and Ada: the analyzers' command lines, with stand-ins that print their arguments.
# A source of another language and an excluded one stay out of the list file.
STUBS=$WORK/stubs
mkdir -p "$STUBS"
for tool in qa_cpp_scan qa_cpp_graph qa_java_scan qa_ada_scan qa_ada_probe mvprobe; do
  printf '#!/bin/sh\necho "%s $*"\n[ "${FAIL_TOOL:-}" = %s ] && exit 2\nexit 0\n' "$tool" "$tool" \
    >"$STUBS/$tool"
  chmod +x "$STUBS/$tool"
done
LANGS=$WORK/langs
mkdir -p "$LANGS/src"
for f in a.cpp a.h b.java c.adb c.ads d.cpp; do : >"$LANGS/src/$f"; done
D=$LANGS/data
# name|language|further properties (";" between)|the tool lines expected in the log ("\n" between)
while IFS='|' read -r name language props expected; do
  [ -n "$name" ] || continue
  project_file "$LANGS" "$name" "DATA_DIR data
LANGUAGE $language
TOOLS_DIR $STUBS
$(echo "$props" | tr ';' '\n')" src/a.cpp src/a.h src/b.java src/c.adb src/c.ads src/d.cpp
  printf 'prop 6 0 "@MRV:EXCLUDED" "true"\n' >>"$LANGS/$name.wkp"
  rm -rf "$D" "$LANGS/t"
  "$MVBUILD" "$LANGS/$name.wkp" >"$WORK/out" 2>&1 || { fail "$name: status $?"; cat "$WORK/out"; }
  got=$(grep '^qa_\|^mvprobe ' "$D/build.log")
  [ "$got" = "$(printf '%b' "$expected")" ] || fail "$name: tool lines
$got"
  grep -qxF 'prop 1 0 "@MRV:STATE" "ok"' "$LANGS/$name.wkp" || fail "$name: STATE"
done <<TABLE
cpp|cpp||qa_cpp_scan -a $D -d $D -l $D/sources.tab -adt -rc -ctrl\nqa_cpp_graph -a $D -d $D -l $D/sources.tab -t call
cppsel|cpp|SELECTION sel.cfg;PARSER_CONFIG my.conf|qa_cpp_scan -a $D -d $D -l $D/sources.tab -m $LANGS/sel.cfg -ctrl -p $LANGS/my.conf\nqa_cpp_graph -a $D -d $D -l $D/sources.tab -t call -p $LANGS/my.conf
java|java||qa_java_scan -a $D -d $D -l $D/sources.tab -adt -rc -ctrl
javatest|java|MODULES test;TEST_DIR t|qa_java_scan -a $D -d $D -l $D/sources.tab -adt -rc -ctrl\nmvprobe $LANGS/src/b.java -lang Java -o $LANGS/t -suffix "" -batch
ada|ada||qa_ada_scan -a $D -d $D -l $D/sources.tab -adt -rc -ctrl
adatest|ada|MODULES test;TEST_DIR t|qa_ada_scan -a $D -d $D -l $D/sources.tab -adt -rc -ctrl -mcdc\nqa_ada_probe -a $D -d $D -l $D/sources.tab -t $LANGS/t
TABLE
# The list file of the last run (Ada): its sources, absolute, the excluded c.ads left out.
[ "$(sed '1,/^DATA$/d' "$D/sources.tab")" = "\"$LANGS/src/c.adb\"" ] ||
  fail "Ada list file: $(cat "$D/sources.tab")"
[ -d "$LANGS/t" ] || fail "the test directory was not made"
grep -qxF 'prop 1 0 "@MRV:STATE_test" "ok"' "$LANGS/adatest.wkp" || fail "ada test: STATE_test"
project_file "$LANGS" cppall "DATA_DIR data
LANGUAGE cpp
TOOLS_DIR $STUBS" src/a.cpp src/a.h src/b.java src/d.cpp
"$MVBUILD" "$LANGS/cppall.wkp" >/dev/null 2>&1
[ "$(sed '1,/^DATA$/d' "$D/sources.tab" | tr '\n' ' ')" = "\"$LANGS/src/a.cpp\" \"$LANGS/src/a.h\" \"$LANGS/src/d.cpp\" " ] ||
  fail "C++ list file: $(cat "$D/sources.tab")"

# The call-graph step of C++ fails: audit ko, the rules of the step before it stay ok.
FAIL_TOOL=qa_cpp_graph "$MVBUILD" "$LANGS/cppall.wkp" >/dev/null 2>&1; st=$?
[ "$st" = 1 ] || fail "failing qa_cpp_graph: status $st"
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "ko"' "$LANGS/cppall.wkp" || fail "failing qa_cpp_graph: STATE_audit"
grep -qxF 'prop 1 0 "@MRV:STATE_rule" "ok"' "$LANGS/cppall.wkp" || fail "failing qa_cpp_graph: STATE_rule"
grep -qx 'the step ended with 2' "$D/build.log" || fail "failing qa_cpp_graph: log"

# A run that cannot start: an Ada test build without its test directory.
project_file "$LANGS" notest "DATA_DIR data
LANGUAGE ada
MODULES test
TOOLS_DIR $STUBS" src/c.adb
"$MVBUILD" "$LANGS/notest.wkp" >/dev/null 2>&1; st=$?
[ "$st" = 1 ] || fail "no test directory: status $st"
grep -qx 'error: no test directory (MRV TEST_DIR)' "$D/build.log" || fail "no test directory: log"
grep -qxF 'prop 1 0 "@MRV:STATE_test" "error"' "$LANGS/notest.wkp" || fail "no test directory: STATE_test"
grep -q '^qa_' "$D/build.log" && fail "no test directory: a tool ran"

[ "$fails" = 0 ] || exit 1
echo "mvbuild: all passed"
