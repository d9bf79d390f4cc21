#!/usr/bin/env bash
# mrv_norms_c on a full disk: a violation table or cache that cannot be written whole fails the
# run with a message; a new table is removed, an appended one keeps what it held before, and no
# temporary is left. The disk is a small tmpfs in a mount namespace of the test's own; without
# one the test skips (77).
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/full_disk.sh"
bin=${MRV_INSTALL_DIR:?}/bin/mrv_norms_c
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Many rows: a table far larger than a page, so that part of it would reach the disk.
{
  for i in $(seq 1 200); do printf 'int f%d(int x) { switch (x) { case 1: return 1; } goto e; e: return 0; }\n' "$i"; done
} >"$work/src.c"
rules=$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst
printf '%s\n' "$work/src.c" >"$work/plain.txt"
printf -- '-cacheon %s\n' "$work/src.c" >"$work/cached.txt"
printf 'earlier rows\n' >"$work/earlier.tab"

# Columns: case, file_of_C, table, extra argument; what the table must hold afterwards (none:
# absent, a file name: the same bytes as that file, "-": not checked). Caches go on the full disk.
while IFS=';' read -r name list table extra after; do
  full_disk "$work/src.c" "$work/earlier.tab"
  # Run from the disk: the cache folder is made in the current one.
  (cd "$work/disk" && "$bin" "$work/$list" "$rules" "$table" $extra) >out.log 2>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    fail "$name: reported success"
  elif [ "$status" -ge 128 ]; then
    fail "$name: ended by signal $((status - 128))"
  elif ! grep -q 'No space left on device' out.log; then
    fail "$name: no message about the write"; tail -5 out.log
  fi
  case "$after" in
    none) [ -e "$table" ] && fail "$name: a partial table is left ($(stat -c %s "$table") bytes)" ;;
    -) ;;
    *) cmp -s "$table" "$after" || fail "$name: the table does not hold what it held before" ;;
  esac
  left=$(find "$work/disk" -name '*.dmp.*' -o -name '*.tmp')
  [ -z "$left" ] || fail "$name: temporaries left: $left"
  echo "done: $name (status $status)"
done <<CASES
table to /dev/full;plain.txt;/dev/full;;-
new table on a full disk;plain.txt;$work/disk/out.tab;;none
rows appended on a full disk;plain.txt;$work/disk/earlier.tab;-noheader;$work/earlier.tab
cache on a full disk;cached.txt;$work/out.tab;;-
CASES
[ -c /dev/full ] || fail "/dev/full is no longer the device"

[ "$fails" -eq 0 ] || exit 1
echo "every failed write reported, no partial table"
