#!/usr/bin/env bash
# The cache options do not change the violations: a plain run, a -cacheon run (which writes a
# cache per source and rebuilds the model from them) and a -cacheon -noupdate run (which loads
# the caches instead of analysing) give the same table (apart from its DATE line), and with
# -noupdate -cacheon every source of the line is handled and said so.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
src="$MRV_SOURCE_DIR/examples"
rules="$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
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
  dump="cache/$(basename "$f" .c).mrv_norms_c.dmp"
  [ "$(head -c 4 "$dump" 2>/dev/null)" = "$(printf 'v 3\n')" ] || { echo "FAILED: $dump does not begin with v 3"; fail=1; }
  grep -qF "Loading cache information from $dump" reuse.out || { echo "FAILED: $dump not loaded"; fail=1; }
done
# The reuse run analyses nothing: every source comes from its cache.
! grep -q 'Obsolete cache version' reuse.out || { echo "FAILED: a valid cache was not reused"; cat reuse.out; fail=1; }
# Garbled and truncated caches are refused with a clear message and their sources analysed
# afresh; the other sources still come from their valid caches.
mkdir -p cache
first=$(basename "${sources[0]}" .c)
second=$(basename "${sources[1]:-${sources[0]}}" .c)
printf 'v 3\nS 1\ns x\n\nn 1 1\nl 1 1 0 0' > "cache/$first.mrv_norms_c.dmp"
printf 'v 3\nS 0\n\nn 99 1' > "cache/$second.mrv_norms_c.dmp"
run broken -cacheon -noupdate
[ "$(cat broken.status)" -eq 0 ] || { echo "FAILED: broken status $(cat broken.status)"; cat broken.err; fail=1; }
cmp -s plain.cmp broken.cmp || { echo "FAILED: table differs with broken caches"; fail=1; }
# Each message whole: its reason and closing parenthesis.
grep -qx ".*cache/$first.mrv_norms_c.dmp: Warning: *corrupt cache (truncated cache, [a-z ]* missing)" broken.err \
  || { echo "FAILED: no message for the truncated cache"; cat broken.err; fail=1; }
if [ "$first" != "$second" ]; then
  grep -qx ".*cache/$second.mrv_norms_c.dmp: Warning: *corrupt cache ([^)]*)" broken.err \
    || { echo "FAILED: no message for the garbled cache"; cat broken.err; fail=1; }
fi
expected=2; [ "$first" != "$second" ] || expected=1
[ "$(grep -c 'Obsolete cache version, re-analysing' broken.out)" -eq $expected ] \
  || { echo "FAILED: the broken caches' sources not (only) re-analysed"; cat broken.out; fail=1; }
grep -qF "Obsolete cache version, re-analysing ${sources[0]}..." broken.out \
  || { echo "FAILED: ${sources[0]} not re-analysed"; fail=1; }
# A list mixing lines with and without -cacheon keeps every source and the table.
if [ ${#sources[@]} -ge 3 ]; then
  rm -rf cache
  {
    printf '"%s"\n' "${sources[0]}"
    printf -- '-cacheon "%s"\n' "${sources[1]}"
    for f in "${sources[@]:2}"; do printf '"%s" ' "$f"; done; echo
  } > mixed.txt
  "$bin" mixed.txt "$rules" mixed.tab >mixed.out 2>mixed.err
  [ $? -eq 0 ] || { echo "FAILED: mixed status"; cat mixed.err; fail=1; }
  grep -v '^DATE' mixed.tab | cmp -s plain.cmp - || { echo "FAILED: mixed lines table differs"; grep -v '^DATE' mixed.tab | diff plain.cmp - | head; fail=1; }
fi
# Two sources defining the same global function: one symbol, and the second definition is
# reported when the caches are merged.
mkdir -p twice && cd twice || exit 1
printf 'int twice_f(int x) { return x; }\n' > a.c
printf 'int twice_f(int x) { return x + 1; }\nint twice_g(void) { return twice_f(2); }\n' > b.c
printf -- '-cacheon "%s" "%s"\n' "$PWD/a.c" "$PWD/b.c" > commands.txt
"$bin" commands.txt "$rules" out.tab >out.txt 2>err.txt
status=$?
[ $status -eq 0 ] || { echo "FAILED: twice status $status"; cat err.txt; fail=1; }
grep -q "b.c(1): Warning: *Component twice_f already defined." err.txt \
  || { echo "FAILED: no message for the second definition"; cat err.txt; fail=1; }
cd .. || exit 1
[ $fail -eq 0 ] && echo "ok: cache options keep the violation table"
exit $fail
