#!/usr/bin/env bash
# The built-in preprocessor (-nocccp) and the outside one give the same component list for every
# source of examples/.
set -u
install=${MRV_INSTALL_DIR:?}
examples=${MRV_SOURCE_DIR:?}/examples
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
components() { grep -E '^[A-Za-z_0-9]+/[A-Za-z_0-9]+ mm/dd/yy' "$1"; }
status=0
for src in "$examples"/*.c; do
  n=$(basename "${src%.c}")
  mkdir -p "$work/outside" "$work/builtin"
  "$install/bin/mrv_c" -nodate -o "$work/outside/$n.sta" "$src" >"$work/outside.log" 2>&1 || { echo "FAIL: $n (outside preprocessor)"; cat "$work/outside.log"; status=1; continue; }
  "$install/bin/mrv_c" -nocccp -nodate -o "$work/builtin/$n.sta" "$src" >"$work/builtin.log" 2>&1 || { echo "FAIL: $n (-nocccp)"; cat "$work/builtin.log"; status=1; continue; }
  a=$(components "$work/outside/$n.sta"); b=$(components "$work/builtin/$n.sta")
  if [ -z "$a" ] || [ "$a" != "$b" ]; then
    echo "FAIL: $n component lists differ"; diff <(echo "$a") <(echo "$b"); status=1
  else
    echo "ok: $n ($(echo "$a" | wc -l) components)"
  fi
done
# A macro that gives its own name back through a call ends in the recursion error, not a hang.
printf '#define G(t,v) v\n#define x G(int, x)\nint x;\nint f(void) { return x; }\n' >"$work/self.c"
timeout 60 "$install/bin/mrv_c" -nocccp -nodate -o "$work/self.sta" "$work/self.c" >"$work/self.log" 2>&1
rc=$?
if [ $rc -eq 124 ] || ! grep -q 'recursive macro definition of' "$work/self.log"; then
  echo "FAIL: self-referencing macro (status $rc)"; cat "$work/self.log"; status=1
else
  echo "ok: self-referencing macro stops at the recursion limit"
fi
exit $status
