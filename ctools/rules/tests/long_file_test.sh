#!/usr/bin/env bash
# Lines past 65535: a goto in a function near line 70,000 of a source is reported at its own line
# and in its own function, in a plain run and through the model cache (-cacheon, then
# -cacheon -noupdate, which reloads the model from the cache).
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
rule="$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/NoGoto.rl"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cd "$work" || exit 1
fail=0
failed() { echo "FAILED: $*"; fail=1; }

# The file-local early() on lines 1 to 3, 69,996 blank lines, late() from line 70,000 with its goto on 70,002.
{
  printf 'static int early(int x) {\n  if (x) goto out;\nout: return x; }\n'
  awk 'BEGIN { for (i = 0; i < 69996; i++) print "" }'
  printf 'int late(int x) {\n  if (x)\n    goto out;\n  x++;\nout: return x; }\n'
} >long.c
[ "$(grep -n 'goto out;$' long.c | tail -1 | cut -d: -f1)" = 70002 ] || failed "fixture: the late goto is not on line 70002"

for run in plain "-cacheon" "-cacheon -noupdate"; do
  opts=$run; [ "$run" = plain ] && opts=
  echo "$opts -nocccp \"$work/long.c\"" >cmd.txt
  "$bin" cmd.txt "$rule" out.tab >out.txt 2>err.txt || { failed "$run: status $?"; cat err.txt; continue; }
  rows=$(grep -P '^"[^"]+long.c"\t.*\t"NoGoto"\t' out.tab | cut -f2,3 | sort | paste -sd' ' -)
  [ "$rows" = "$(printf '"late"\t70002 "long/early"\t2')" ] || failed "$run: rows $rows"
done
grep -qF "Loading cache information for $work/long.c" out.txt || failed "the last run did not reload the cache"

exit $fail
