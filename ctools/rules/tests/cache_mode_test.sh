#!/usr/bin/env bash
# The cache options do not change the violations: a plain run, a -cacheon run and a
# -cacheon -noupdate run give the same table (apart from its DATE line), and with
# -noupdate -cacheon every source of the line is handled and said so.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
src="$MRV_SOURCE_DIR/examples"
rules="$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
sources=("$src"/*.c)
run() {  # name, extra options
  local name=$1; shift
  { printf '%s ' "$@"; for f in "${sources[@]}"; do printf '"%s" ' "$f"; done; echo; } > "$name.txt"
  "$bin" "$name.txt" "$rules" "$name.tab" >"$name.out" 2>"$name.err"
  echo $? > "$name.status"
  grep -v '^DATE' "$name.tab" > "$name.cmp"
}
run plain
run cacheon -cacheon
run reuse -cacheon -noupdate
for r in plain cacheon reuse; do
  [ "$(cat $r.status)" -eq 0 ] || { echo "FAILED: $r status $(cat $r.status)"; cat $r.err; fail=1; }
done
grep -q . plain.cmp || { echo "FAILED: empty table"; fail=1; }
for r in cacheon reuse; do
  cmp -s plain.cmp $r.cmp || { echo "FAILED: $r table differs"; diff plain.cmp $r.cmp | head; fail=1; }
done
for f in "${sources[@]}"; do
  grep -qF "Loading cache information for $f..." reuse.out || { echo "FAILED: $f not handled"; fail=1; }
  grep -qF "Analyzing: $f..." cacheon.out || { echo "FAILED: $f not analysed"; fail=1; }
done
[ $fail -eq 0 ] && echo "ok: cache options keep the violation table"
exit $fail
