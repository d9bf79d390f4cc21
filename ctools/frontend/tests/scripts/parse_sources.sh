#!/usr/bin/env bash
# mrv_c through full_prepro: the sample project parses without a syntax error in several
# dialects; a source with bad lines reports each with its file and line and goes on parsing.
set -u
install=${MRV_INSTALL_DIR:?}
repo=${MRV_SOURCE_DIR:?}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
status=0
fail() { echo "FAIL: $*"; status=1; }

for dialect in gnu c99 ansi msc70; do
  for src in "$repo"/examples/*.c; do
    out=$("$install/bin/mrv_c" -dial "$dialect" -nodate -o "$work/x.sta" "$src" 2>&1) || fail "$dialect $src: status $?"
    grep -q 'syntax error' <<<"$out" && fail "$dialect $src: $(grep 'syntax error' <<<"$out" | head -3)"
  done
done

cat > "$work/bad.c" <<'C'
typedef int T;
int first(void) { return 1; }
int second(T a) { a = a +; return a; }
int third(void) { T b = 2; return b; }
int fourth(void) { return 4 ` 5; }
int fifth(void) { return 5; }
C
out=$(cd "$work" && "$install/bin/mrv_c" -dial ansi -nodate -o "$work/bad.sta" bad.c 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "bad.c: exit status $rc, expected 1"
grep -q "bad.c(3): Error:  syntax error before \`;'" <<<"$out" || fail "bad.c: no error at line 3: $out"
grep -q "bad.c(5): Error:  syntax error before character 0140" <<<"$out" || grep -q "bad.c(5): Error:  syntax error before \`\`'" <<<"$out" || fail "bad.c: no error at line 5: $out"
[ "$(grep -c 'syntax error' <<<"$out")" -eq 2 ] || fail "bad.c: expected exactly two syntax errors: $out"
[ $status -eq 0 ] && echo ok
exit $status
