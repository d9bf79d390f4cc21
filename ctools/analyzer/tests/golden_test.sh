#!/usr/bin/env bash
# The archive and metric file of small sources, against golden files checked by hand.
# One run over all fixtures, so that the metric identities continue from source to source.
# MRV_UPDATE_GOLDEN=1 rewrites the golden files (review the difference before committing).
set -u
INSTALL=${MRV_INSTALL_DIR:?}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FIX=$HERE/fixtures
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cp "$FIX"/*.c "$WORK/"
sources=(decls.c empty.c ignored.c)
(cd "$WORK" && "$INSTALL/bin/mrv_c" -nodate -dial MSC70 "${sources[@]}" >"$WORK/out" 2>"$WORK/err")
st=$?
[ "$st" = 0 ] || { fail "mrv_c status $st"; cat "$WORK/out" "$WORK/err"; }

for s in "${sources[@]}"; do
  stem=${s%.c}
  for ext in sta mtr; do
    got=$WORK/$stem.$ext
    want=$FIX/$stem.$ext
    [ -f "$got" ] || { fail "$stem.$ext not written"; continue; }
    if [ "${MRV_UPDATE_GOLDEN:-}" = 1 ]; then cp "$got" "$want"; continue; fi
    diff -u "$want" "$got" >"$WORK/diff" || { fail "$stem.$ext differs"; cat "$WORK/diff"; }
  done
done

# Frame of both formats.
[ "$(head -n1 "$WORK/decls.sta")" = "<archive V3.0>" ] || fail "archive banner"
[ "$(head -n1 "$WORK/decls.mtr")" = "Entities_Definitions DEFINITIONS ::= BEGIN" ] || fail "metric file banner"
[ "$(tail -n1 "$WORK/decls.mtr")" = "END" ] || fail "metric file end"
# The second definition of shadow is reported once and measured not at all.
grep -q "Component shadow already analysed" "$WORK/err" "$WORK/out" || fail "no warning for the second shadow"
[ "$(grep -c '^shadow mm/dd/yy-hh:mm:ss$' "$WORK/decls.sta")" = 2 ] || fail "shadow: one list line and one section expected"

# The dialect's rules for the skipped sequences do not count them: no ENAD record.
grep -q '^:ENAD ' "$WORK/ignored.sta" && fail "ignored.sta: ENAD record without a counting rule"

[ "$fails" = 0 ] && echo "all passed"
exit $((fails > 0))
