#!/usr/bin/env bash
# The shipped FunctionNaming rule over names at the edges of its pattern: which functions it
# checks (defined ones, once each, also when defined twice; not only declared ones), which
# names pass (a-z first, then a-z, digits, underscores) and the file-name prefix of external
# functions; the rows, their texts and their order.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cd "$work"

cat > names.c <<'C'
static int lower_ok(void) { return 0; }
static int camelCase(void) { return 1; }
static int _under(void) { return 2; }
static int x9_(void) { return 3; }
static int Upper(void) { return 4; }
static int a$b(void) { return 5; }
static int z(void) { return 6; }
int names_exported(void) { return 7; }
int names(void) { return 8; }
int other_prefix(void) { return 9; }
int namesake_x(void) { return 10; }
int NAMES_loud(void) { return 11; }
int undefined_here(void);
int names_Late(void);
int names_Late(void) { return 12; }
static int Twice(void) { return 13; }
static int Twice(void) { return 14; }
int main(void) { return undefined_here(); }
C
echo "$work/names.c" > commands.txt
"$bin" commands.txt "$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/FunctionNaming.rl" out.tab \
  >/dev/null 2>err.txt || { echo "FAILED: run status $?"; cat err.txt; exit 1; }

m="\"$work/names.c\"	\"\""
expected="$m	17	\"FunctionNaming\"	\"function Twice: not in lower case with underscores\"
$m	6	\"FunctionNaming\"	\"function a\$b: not in lower case with underscores\"
$m	5	\"FunctionNaming\"	\"function Upper: not in lower case with underscores\"
$m	3	\"FunctionNaming\"	\"function _under: not in lower case with underscores\"
$m	2	\"FunctionNaming\"	\"function camelCase: not in lower case with underscores\"
$m	15	\"FunctionNaming\"	\"function names_Late: not in lower case with underscores\"
$m	12	\"FunctionNaming\"	\"function NAMES_loud: not in lower case with underscores\"
$m	11	\"FunctionNaming\"	\"external function namesake_x: does not begin with names_\"
$m	10	\"FunctionNaming\"	\"external function other_prefix: does not begin with names_\"
$m	9	\"FunctionNaming\"	\"external function names: does not begin with names_\"
\"\"	\"\"	-1	\"FunctionNaming\"	\"\""
got=$(sed '1,/^DATA$/d' out.tab)
if [ "$got" != "$expected" ]; then
  echo "FAILED: rows differ"
  diff <(echo "$expected") <(echo "$got")
  exit 1
fi
echo "ok: FunctionNaming rows"
