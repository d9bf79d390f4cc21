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
# A macro's own name in its replacement, directly or through a call, stays as it is (C expands it
# once); where nothing stops it (K&R rules) the recursion limit ends the expansion, never a hang.
# dialect | source | what the run reports (none: no error at all)
while IFS='|' read -r dialect text expected; do
  printf '%b' "$text" >"$work/self.c"
  timeout 60 "$install/bin/mrv_c" -nocccp -dial "$dialect" -nodate -o "$work/self.sta" "$work/self.c" >"$work/self.log" 2>&1
  rc=$?
  if [ "$expected" = none ]; then
    ok=$([ $rc -eq 0 ] && ! grep -q 'rror' "$work/self.log" && echo y)
  else
    ok=$([ $rc -ne 124 ] && grep -q "$expected" "$work/self.log" && echo y)
  fi
  if [ "$ok" = y ]; then
    echo "ok: $dialect $text"
  else
    echo "FAIL: $dialect $text (status $rc)"; cat "$work/self.log"; status=1
  fi
done <<'T'
ansi|#define G(t,v) v\n#define x G(int, x)\nint x;\nint f(void) { return x; }\n|none
gnu|#define GLOBAL(t,v) v\n#define vfsList GLOBAL(int *, vfsList)\nint *vfsList;\nint f(void) { return vfsList != 0; }\n|none
ansi|#define x x\nint x;\nint f(void) { return x; }\n|none
ansi|int f(int);\n#define f(a) a + f(a)\nint g(int b) { return f(b); }\n|none
ansi|#define x y\n#define y x\nint x;\nint f(void) { return x; }\n|none
ansi|#define a b\n#define b c\n#define c a\nint a;\nint f(void) { return a; }\n|none
kr78|#define A A\nint A;\n|recursive macro definition of "A"
T
exit $status
