#!/usr/bin/env bash
# The checker program's start without a display: it takes the offscreen platform by itself, shows
# its main window there, answers its questions on the error stream and keeps running; a file on
# the command line that is not a project is refused with the warning, the program still up.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
program=${MRV_INSTALL_DIR:?}/bin/mvcover
[ -x "$program" ] || { echo "FAIL: $program missing"; exit 1; }
mrv_scratch scratch
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run HOME=$scratch
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
: >"$scratch/tests.dyn"

# run NAME ARGS...: the program runs until stopped (timeout's status 124), its error stream kept.
run() {
  local name=$1
  shift
  timeout -s TERM 4 "$program" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"
  local status=$?
  [ "$status" = 124 ] || mrv_fail "$name: ended with status $status: $(cat "$scratch/$name.err")"
}

run plain
run not_a_project "$scratch/tests.dyn"
grep -q "tests.dyn: not a Morvane Project File" "$scratch/not_a_project.err" ||
  mrv_fail "no warning for a file that is not a project: $(cat "$scratch/not_a_project.err")"
mrv_verdict
