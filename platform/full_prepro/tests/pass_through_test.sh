#!/usr/bin/env bash
# full_prepro passes cpp's text on whole, in large blocks: lines longer than a block, line markers
# wherever blocks are cut, and the last line come out as cpp wrote them, each
# entered file's line marker after its "@MRV #i" marker comment.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
FP=$INSTALL/bin/full_prepro
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
command -v cpp >/dev/null || mrv_skip "no system cpp"

printf 'int in_header;\n' >"$WORK/h.h"
{
  # Enough text that blocks are cut inside lines and inside line markers.
  for i in $(seq 1 400); do
    printf '#include "h.h"\nint v%d; /* %s */\n' "$i" "$(head -c $((i * 7)) /dev/zero | tr '\0' 'x')"
  done
  printf '/* %s */\n' "$(head -c 200000 /dev/zero | tr '\0' 'y')"
  printf 'int last;'
} >"$WORK/a.c"
(cd "$WORK" && "$FP" -dial ansi a.c >"$WORK/out" 2>"$WORK/err") || { fail "status $?"; cat "$WORK/err"; }
# What cpp wrote is all there, in order: the output without the marker comments is cpp's own.
# (The dialect's definitions change nothing in this text.)
(cd "$WORK" && cpp -C a.c >"$WORK/cpp_out" 2>/dev/null) || fail "cpp itself failed"
grep -v '^/\*@MRV #i0000 ' "$WORK/out" >"$WORK/stripped"
cmp -s "$WORK/stripped" "$WORK/cpp_out" || fail "the text differs from cpp's"
# One marker comment per entry into h.h, each right before the line marker of the entry.
markers=$(grep -c '^/\*@MRV #i0000 "h.h"\*/$' "$WORK/out")
[ "$markers" = 400 ] || fail "$markers marker comments for 400 entries"
pairs=$(awk 'prev ~ /^\/\*@MRV #i0000 "h.h"\*\/$/ && $0 ~ /^# 1 "h.h" 1/ { n++ } { prev = $0 } END { print n + 0 }' "$WORK/out")
[ "$pairs" = 400 ] || fail "$pairs marker comments right before their line marker"
[ "$(tail -n 1 "$WORK/out")" = "int last;" ] || fail "the last line is not kept"
[ "$fails" = 0 ] && echo "PASS: full_prepro pass-through"
exit $((fails > 0))
