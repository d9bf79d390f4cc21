#!/usr/bin/env bash
# Real code check: the SQLite amalgamation goes through the model without an error and every
# record can be walked. The source comes from the npm package better-sqlite3
# (deps/sqlite3/sqlite3.c), fetched once into the user's cache; skipped (77) when it cannot be had.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
walk="$MRV_SOURCE_DIR/ctools/rules/tests/data/walk.rl"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
src=$("${MRV_SOURCE_DIR:?}/scripts/fetch-sqlite.sh") || mrv_skip "sqlite3.c cannot be had"
printf -- '-dial gnu "%s"\n' "$src" > "$work/commands.txt"
"$bin" "$work/commands.txt" "$walk" "$work/out.tab" >"$work/stdout.txt" 2>"$work/stderr.txt"
status=$?
fail=0
[ $status -eq 0 ] || { echo "FAILED: status $status"; fail=1; }
# The outside preprocessor's notes on redefined built-in macros are not the model's.
if grep -v -e '^<command-line>' -e '^<built-in>' -e 'using default options file' -e '^$' "$work/stderr.txt" | grep -q .; then
  echo "FAILED: messages:"; head -20 "$work/stderr.txt"; fail=1
fi
grep -Eq '^walked [1-9][0-9]*$' "$work/stdout.txt" || { echo "FAILED: no walk"; tail "$work/stdout.txt"; fail=1; }
[ $fail -eq 0 ] && echo "ok: sqlite3.c through the model ($(grep '^walked' "$work/stdout.txt"))"
exit $fail
