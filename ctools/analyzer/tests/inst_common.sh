# Shared set-up of the instrumentation script tests (sourced): the installation, the probe
# run time, a scratch directory that is also TMPDIR's parent, and the failure counter.
# Skips (77) without gcc, which builds every instrumented copy.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
SRC=${MRV_SOURCE_DIR:?}
PROBE=$INSTALL/util/probe
source "$SRC/tests/support/lib.sh"
command -v gcc >/dev/null || mrv_skip "no gcc"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# The SQLite amalgamation, copied into the scratch directory; skips (77) when it cannot be had.
sqlite_copy() {
  local sqlite
  sqlite=$("$SRC/scripts/fetch-sqlite.sh") || mrv_skip "sqlite3.c cannot be had"
  cp "$sqlite" "$WORK/sqlite3.c"
}
