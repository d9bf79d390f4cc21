#!/usr/bin/env bash
# Real code through the model cache: the SQLite amalgamation gives the same violation table
# through a plain run, a -cacheon run (model saved and rebuilt from its cache) and a
# -cacheon -noupdate run (model loaded from the cache alone). Skipped (77) when sqlite3.c
# cannot be had.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
rules="$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
src=$("${MRV_SOURCE_DIR:?}/scripts/fetch-sqlite.sh") || mrv_skip "sqlite3.c cannot be had"
cd "$work" || exit 1
fail=0
run() {  # name, options
  local name=$1; shift
  printf -- '-dial gnu %s "%s"\n' "$*" "$src" > "$name.txt"
  "$bin" "$name.txt" "$rules" "$name.tab" >"$name.out" 2>"$name.err"
  local status=$?
  [ $status -eq 0 ] || { echo "FAILED: $name status $status"; head "$name.err"; fail=1; }
  grep -v '^DATE' "$name.tab" > "$name.cmp"
}
run plain
run cacheon -cacheon
dump=cache/sqlite3.mrv_norms_c.dmp
[ "$(head -c 4 "$dump" 2>/dev/null)" = "$(printf 'v 3\n')" ] || { echo "FAILED: no version 3 cache"; fail=1; }
run reuse -cacheon -noupdate
grep -q 'Obsolete cache version' reuse.out && { echo "FAILED: the cache was not reused"; fail=1; }
grep -q . plain.cmp || { echo "FAILED: empty table"; fail=1; }
for r in cacheon reuse; do
  cmp -s plain.cmp $r.cmp || { echo "FAILED: $r table differs"; diff plain.cmp $r.cmp | head; fail=1; }
done
[ $fail -eq 0 ] && echo "ok: sqlite3.c through the cache ($(wc -l < plain.cmp) table lines, $(wc -c < "$dump") bytes of cache)"
exit $fail
