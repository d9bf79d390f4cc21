# Shared set-up of mvprobe's script tests (sourced): the installation, the fixtures, a scratch
# directory removed on exit, and the failure counter.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
FIX=$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
