# Shared set-up of the instrumentation script tests (sourced): the installation, the test probe
# run time, a scratch directory that is also TMPDIR's parent, and the failure counter.
# Skips (77) without gcc, which builds every instrumented copy.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
SRC=${MRV_SOURCE_DIR:?}
PROBE=$SRC/tests/probe
command -v gcc >/dev/null || { echo "SKIP: no gcc"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
mkdir -p "$WORK/tmp"
export TMPDIR=$WORK/tmp
# The SQLite amalgamation, copied into the scratch directory; skips (77) when it cannot be had.
sqlite_copy() {
  local sqlite
  sqlite=$("$SRC/scripts/fetch-sqlite.sh") || { echo "SKIP: sqlite3.c cannot be had"; exit 77; }
  cp "$sqlite" "$WORK/sqlite3.c"
}
