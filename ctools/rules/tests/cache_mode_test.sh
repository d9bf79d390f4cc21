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
# Garbled and truncated caches are refused with a clear message and the sources analysed afresh.
mkdir -p cache
first=$(basename "${sources[0]}" .c)
second=$(basename "${sources[1]:-${sources[0]}}" .c)
printf 'v 3\nS 1\ns x\n\nn 1 1\nl 1 1 0 0' > "cache/$first.mrv_norms_c.dmp"
printf 'v 3\nS 0\n\nn 99 1' > "cache/$second.mrv_norms_c.dmp"
run broken -cacheon -noupdate
[ "$(cat broken.status)" -eq 0 ] || { echo "FAILED: broken status $(cat broken.status)"; cat broken.err; fail=1; }
cmp -s plain.cmp broken.cmp || { echo "FAILED: table differs with broken caches"; fail=1; }
grep -q "cache/$first.mrv_norms_c.dmp: Warning: *corrupt cache (truncated cache" broken.err \
  || { echo "FAILED: no message for the truncated cache"; cat broken.err; fail=1; }
if [ "$first" != "$second" ]; then
  grep -q "cache/$second.mrv_norms_c.dmp: Warning: *corrupt cache (" broken.err \
    || { echo "FAILED: no message for the garbled cache"; cat broken.err; fail=1; }
fi
[ "$(grep -c 'Obsolete cache version, re-analysing' broken.out)" -eq ${#sources[@]} ] \
  || { echo "FAILED: not every source re-analysed"; cat broken.out; fail=1; }
[ $fail -eq 0 ] && echo "ok: cache options keep the violation table"
exit $fail
