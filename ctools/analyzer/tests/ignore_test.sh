#!/usr/bin/env bash
# Sequences dropped by ignore rules inside a function: only a rule flagged "C:" marks them with an
# ENAD control record in the archive, once for several in a row.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
cd "$WORK"

# rules of the -ign file  ~~  body of f (one statement per line, "|" between lines)  ~~  ENAD lines
n=0
while IFS= read -r row; do
  [ -z "$row" ] && continue
  n=$((n + 1))
  rules=${row%%  ~~  *}
  rest=${row#*  ~~  }
  body=${rest%%  ~~  *}
  want=${rest#*  ~~  }
  printf '%s\n' "$rules" >r$n.ign
  { printf 'int f(int v)\n{\n'; printf '%s\n' "$body" | tr '|' '\n'; printf '  return v;\n}\n'; } >s$n.c
  "$INSTALL/bin/mrv_c" -nocccp -nodate -dial ANSI -ign r$n.ign s$n.c >out$n 2>err$n ||
    { fail "row $n: mrv_c"; cat out$n err$n; continue; }
  got=$(grep '^:ENAD ' s$n.sta | sed 's/^:ENAD ;#\([0-9]*\)\.$/\1/' | paste -sd, -)
  [ "$got" = "$want" ] || fail "row $n ($rules): ENAD at lines '$got', expected '$want'"
done <<'T'
C: SKIP --> $  ~~    v++;|  SKIP a b c|  v++;  ~~  4
SKIP --> $  ~~    v++;|  SKIP a b c|  v++;  ~~  
c: u: SKIP --> )  ~~    SKIP(x);|  v++;  ~~  3
U: SKIP --> )  ~~    SKIP(x);|  v++;  ~~  
C: SKIP --> $  ~~    SKIP one|  SKIP two|  v++;|  SKIP three  ~~  3,6
C: # pragma --> $  ~~  #pragma weak|  v++;  ~~  3
# pragma --> $  ~~  #pragma weak|  v++;  ~~  
T

# Outside a function a counting rule marks nothing.
printf 'C: SKIP --> $\n' >out.ign
printf 'SKIP anything here\nint g(void) { return 0; }\n' >outside.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -dial ANSI -ign out.ign outside.c >out 2>err || fail "outside: mrv_c"
grep -q '^:ENAD ' outside.sta && fail "outside: ENAD record written"

[ "$fails" = 0 ] && echo "ignore_test: all $n rows passed"
exit $((fails > 0))
