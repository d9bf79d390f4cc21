# Shared set-up of twinscan's script tests (sourced): the installation, the fixtures, a scratch
# directory removed on exit, and the failure counter.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
TWINSCAN=$INSTALL/bin/twinscan
C_LANG=$INSTALL/data/twinscan/languages.txt
FIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)
MINI=$FIX/mini.txt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
command -v tclsh >/dev/null || { echo "SKIP: tclsh not found"; exit 77; }

# A fresh run folder holding the three fixture sources and their list.
fresh() {
  rm -rf "$WORK/run" && mkdir -p "$WORK/run/out" && cd "$WORK/run" || exit 1
  cp "$FIX"/one.m "$FIX"/two.m "$FIX"/three.m .
  printf 'one.m\ntwo.m\nthree.m\n' >files.txt
}

# Sources a script with tclsh after the Tcl text $1 and prints what the Tcl text $2 prints.
tcl_eval() {
  local script=$1 before=$2 after=$3
  printf '%s\nsource {%s}\n%s\n' "$before" "$script" "$after" | tclsh
}
