#!/usr/bin/env bash
# Eight -cacheon runs at once on one source share its cache folder: every run succeeds, gives the
# same table as a run alone, and no temporary is left in the folder.
set -u
bin=${MRV_INSTALL_DIR:?}/bin/mrv_norms_c
rules=$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cp "$MRV_SOURCE_DIR"/examples/{rpn.c,legacy.c,shapes.h} .
printf -- '-cacheon %s %s\n' "$work/rpn.c" "$work/legacy.c" >list.txt
"$bin" list.txt "$rules" alone.tab >alone.log 2>&1 || { fail "run alone: status $?"; cat alone.log; }
grep -v '^DATE' alone.tab >alone.cmp
grep -q '"NoGoto"' alone.cmp || fail "run alone: no violation found"

for round in 1 2 3 4; do
  rm -rf cache
  pids=()
  for i in 1 2 3 4 5 6 7 8; do
    "$bin" list.txt "$rules" "run$i.tab" >"run$i.log" 2>&1 &
    pids+=($!)
  done
  for i in 1 2 3 4 5 6 7 8; do
    wait "${pids[$((i - 1))]}" || { fail "round $round, run $i: status $?"; tail -3 "run$i.log"; }
    grep -v '^DATE' "run$i.tab" | cmp -s - alone.cmp || fail "round $round, run $i: table differs"
  done
  # Caches and dependency files only: no temporary stays behind.
  left=$(ls -A cache | grep -vE '\.mrv_norms_c(\.dmp)?$')
  [ -z "$left" ] || fail "round $round: left in the cache folder: $left"
  ls cache/*.dmp >/dev/null 2>&1 || fail "round $round: no cache written"
done

[ "$fails" -eq 0 ] || exit 1
echo "eight parallel cache runs agree"
