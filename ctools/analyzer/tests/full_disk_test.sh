#!/usr/bin/env bash
# mrv_c on a full disk: a run that cannot write all it makes fails with a message and leaves none
# of its outputs, whether the outputs or the temporaries of the condition coverage are on that
# disk. The disk is a small tmpfs in a mount namespace of the test's own; without one the test
# skips (77).
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/full_disk.sh"
bin=${MRV_INSTALL_DIR:?}/bin/mrv_c
work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cat >"$work/s.c" <<'C'
int pick(int a, int b, int c) {
  if ((a && b) || c) return 1;
  while (a > 0 && b > 0) { a--; b--; }
  return 0;
}
C

# Columns: case, where the source and outputs are (disk or work), TMPDIR (disk or work),
# options; the outputs that must not be left.
while IFS=';' read -r name place tmp opts outputs; do
  mkdir -p "$work/out" "$work/tmp"
  if [ "$place" = disk ]; then
    full_disk "$work/s.c"
    dir=$work/disk
  else
    full_disk
    dir=$work/out && cp "$work/s.c" "$dir/"
  fi
  tmpdir=$work/tmp
  [ "$tmp" = disk ] && tmpdir=$work/disk
  (cd "$dir" && TMPDIR=$tmpdir "$bin" $opts -nodate s.c) >"$work/out.log" 2>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    fail "$name: reported success"
  elif [ "$status" -ge 128 ]; then
    fail "$name: ended by signal $((status - 128))"
  elif ! grep -qiE 'no space left|cannot write' "$work/out.log"; then
    fail "$name: no message about the write"; tail -5 "$work/out.log"
  fi
  for o in $outputs; do [ -e "$dir/$o" ] && fail "$name: $o left ($(stat -c %s "$dir/$o") bytes)"; done
  left=$(ls -A "$tmpdir" | grep -v '^fill$')
  [ -z "$left" ] || fail "$name: temporaries left: $left"
  rm -rf "$work/out" "$work/tmp"
  echo "done: $name (status $status)"
done <<'CASES'
analysis on a full disk;disk;work;;s.sta s.mtr
basic counts on a full disk;disk;work;-cb;s.cb s.sta s.mtr
instrumentation on a full disk;disk;work;-nocccp -inst;s.inst.c s.inst.h s.sta s.mtr
condition coverage with a full TMPDIR;work;disk;-dial gnu -cond -inst;s.inst.c s.inst.h s.sta s.mtr
CASES

# A fatal error in the middle of a source (no instrumentation script) leaves no empty copy.
mkdir -p "$work/out" && cp "$work/s.c" "$work/out/"
(cd "$work/out" && "$bin" -nocccp -nodate -inst -tcl nosuch.tcl s.c) >"$work/out.log" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "missing -tcl script: status $status, 2 expected"
for o in s.inst.c s.inst.h s.sta; do [ -e "$work/out/$o" ] && fail "missing -tcl script: $o left"; done

[ "$fails" -eq 0 ] || exit 1
echo "every failed write reported, no partial output"
