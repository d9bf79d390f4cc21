#!/usr/bin/env bash
# Every program the build put into <installation>/bin/ is documented in README.md: a row of the
# program table under "## Programs" ("| `name` (folder) | ...") and a name in the bin/ entry of the
# installation tree's listing. Programs not built in this build folder are not asked for.
set -uo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
INSTALL=${MRV_INSTALL_DIR:?}

# The programs of a bin/ folder: its executable files (the usage texts beside them are not).
programs() {
  local f
  for f in "$1"/*; do
    [ -f "$f" ] && [ -x "$f" ] && basename "$f"
  done
}

# undocumented README BIN: each program of BIN without its table row or listing entry, one line
# "<program>: <what is missing>".
undocumented() {
  local readme=$1 bin=$2 rows listing p
  rows=$(awk '/^## /{on = ($0 == "## Programs")} on && /^\| `/' "$readme" |
    sed -n 's/^| `\([^`]*\)`.*/\1/p')
  # The listing's bin/ entry runs from its "  bin/" line to the next entry.
  listing=$(awk '/^  bin\//{on = 1; print; next} on && /^  [^ ]/{on = 0} on' "$readme")
  for p in $(programs "$bin"); do
    grep -qxF "$p" <<<"$rows" || echo "$p: no row in the program table"
    grep -qE "(^|[^A-Za-z0-9_])$p([^A-Za-z0-9_.]|$)" <<<"$listing" ||
      echo "$p: not in the installation tree's bin/ listing"
  done
}

[ -n "$(programs "$INSTALL/bin")" ] || mrv_skip "no program built in $INSTALL/bin"
missing=$(undocumented "$MRV_SOURCE_DIR/README.md" "$INSTALL/bin")
[ -z "$missing" ] || mrv_fail "README.md: $(echo; echo "$missing")"

# The check itself sees a program the README does not know, and one whose name only begins like
# a documented one.
mrv_scratch work
mkdir "$work/bin"
printf '#!/bin/sh\n' >"$work/bin/mvnew"
printf '#!/bin/sh\n' >"$work/bin/mrv"
touch "$work/bin/notes.txt"
chmod +x "$work/bin/mvnew" "$work/bin/mrv"
got=$(undocumented "$MRV_SOURCE_DIR/README.md" "$work/bin" | sort)
expected="mrv: no row in the program table
mrv: not in the installation tree's bin/ listing
mvnew: no row in the program table
mvnew: not in the installation tree's bin/ listing"
[ "$got" = "$expected" ] || mrv_fail "fixture: got '$got'"

[ $MRV_FAILS = 0 ] && echo "ok"
mrv_verdict
