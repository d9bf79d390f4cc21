# Shared set-up of mvmerge's script tests (sourced): the installation, the fixtures, a scratch
# directory removed on exit, and the runs.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
DATA=$(cd "$(dirname "${BASH_SOURCE[0]}")/data" && pwd)
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
# Traces are dated by their files, in local time: fixed here.
export TZ=UTC
# Runs mvmerge in $WORK/run: standard output to out, errors to err; the exit status on the
# standard output.
run() { (cd "$WORK/run" && "${MVMERGE:-$INSTALL/bin/mvmerge}" "$@" >out 2>err); echo $?; }
# A run folder with the archives and the trace of the fixtures.
fresh() {
  rm -rf "$WORK/run" && mkdir -p "$WORK/run"
  cp "$DATA"/a.dyn "$DATA"/b.dyn "$DATA"/c.dyn "$DATA"/t.trc "$WORK/run/"
  touch -d '2026-01-02 03:04:05' "$WORK/run/t.trc"
}
