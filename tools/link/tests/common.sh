# Shared set-up of mvlink's script tests (sourced): the installation, the fixtures, a scratch
# directory removed on exit, and the runs.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
FIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
# Runs mvlink in $WORK/run with the fixtures there: standard output to out, errors to err; the
# exit status on the standard output.
run() { (cd "$WORK/run" && "$INSTALL/bin/mvlink" "$@" >out 2>err); echo $?; }
fresh() { rm -rf "$WORK/run" && mkdir -p "$WORK/run" && cp "$FIX"/*.sta "$FIX"/*.arc "$WORK/run/"; }
# No temporary file left beside the outputs or in TMPDIR.
no_leftovers() {
  local left
  left=$(cd "$WORK/run" && ls -A | grep -v -x -e out -e err -e '.*\.sta' -e '.*\.arc' -e old -e dir)
  [ -z "$left" ] || mrv_fail "$1: left behind: $left"
  [ -z "$(ls -A "$WORK/tmp")" ] || mrv_fail "$1: left in TMPDIR: $(ls -A "$WORK/tmp")"
}
