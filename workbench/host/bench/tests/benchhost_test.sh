#!/usr/bin/env bash
# The program: a scenario played with the fixture extension writes its transcript and exits 0; a
# library that is not an extension, a scenario line that fails and bad usage exit non-zero with
# the reason on the console, and no transcript file is left half-written.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
benchhost=$1 fixture=$2 noentry=$3
mrv_scratch work

cat > "$work/demo.wkp" <<WKP
MORVANE PROJECT FILE 1
project "$work/demo.wkp"
fileref 2 0 0 0 "$MRV_SOURCE_DIR/examples/main.c" ""
WKP
cat > "$work/good.scn" <<'SCN'
open demo.wkp
select demo.wkp/main.c
command delete
undo
dump output
SCN

"$benchhost" --extension "$fixture" --transcript "$work/out.txt" "$work/good.scn"
grep -q '^  Output: hook 1035 main.c$' "$work/out.txt"
grep -q '^  Output: hook 1036 main.c$' "$work/out.txt"
[ "$(tail -n 1 "$work/out.txt")" = end ]

# Standard output without --transcript.
"$benchhost" --extension "$fixture" "$work/good.scn" | grep -q '^> open demo.wkp$'

status=0
"$benchhost" --extension "$noentry" --transcript "$work/no.txt" "$work/good.scn" 2>"$work/err" || status=$?
[ "$status" -eq 1 ]
grep -q 'undefined symbol: GetAtelerWorker' "$work/err"
[ ! -e "$work/no.txt" ]

printf 'open demo.wkp\nwobble\n' > "$work/bad.scn"
status=0
"$benchhost" --extension "$fixture" --transcript "$work/bad.txt" "$work/bad.scn" 2>"$work/err" || status=$?
[ "$status" -eq 1 ]
[ "$(tail -n 1 "$work/bad.txt")" = 'line 2: unknown word "wobble"' ]

status=0
"$benchhost" --bogus 2>"$work/err" || status=$?
[ "$status" -eq 2 ]
grep -q '^usage: benchhost' "$work/err"
echo ok
