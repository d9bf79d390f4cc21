#!/usr/bin/env bash
# The sample project goes through the model without an error, and a rule script can walk every
# record of it through every role and attribute.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
src="$MRV_SOURCE_DIR/examples"
walk="$MRV_SOURCE_DIR/ctools/rules/tests/data/walk.rl"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
{ for f in "$src"/*.c; do printf '"%s" ' "$f"; done; echo; } > "$work/commands.txt"
"$bin" "$work/commands.txt" "$walk" "$work/out.tab" >"$work/stdout.txt" 2>"$work/stderr.txt"
status=$?
fail=0
[ $status -eq 0 ] || { echo "FAILED: status $status"; fail=1; }
if grep -Eq 'rror|Warning|Exception' "$work/stderr.txt"; then
  echo "FAILED: messages:"; cat "$work/stderr.txt"; fail=1
fi
grep -Eq '^walked [1-9][0-9]*$' "$work/stdout.txt" || { echo "FAILED: no walk"; cat "$work/stdout.txt"; fail=1; }

# Messages of the declaration builders, each once, at the place of the second definition.
cat > "$work/twice.c" <<'C'
int f(void) { return 0; }
struct s { int a; };
struct s { int b; };
struct t;
union t { int i; };
int f(void) { return 1; }
C
printf '"%s"\n' "$work/twice.c" > "$work/commands2.txt"
"$bin" "$work/commands2.txt" "$walk" "$work/out2.tab" >/dev/null 2>"$work/stderr2.txt"
for m in "twice.c(6): Warning: .*Component f already analysed" "twice.c(3): .*redefinition of struct/union" \
         "twice.c(5): .*struct/union tag clash"; do
  [ "$(grep -c -- "$m" "$work/stderr2.txt")" -eq 1 ] || { echo "FAILED: message $m"; cat "$work/stderr2.txt"; fail=1; }
done
[ $fail -eq 0 ] && echo "ok: examples through the model ($(grep '^walked' "$work/stdout.txt"))"
exit $fail
