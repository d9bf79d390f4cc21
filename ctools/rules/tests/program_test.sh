#!/usr/bin/env bash
# mrv_norms_c end to end: arguments, usage, the view table of a stub rule, the old-format file,
# and the shipped rules over the sample project.
set -u
bin="$MRV_INSTALL_DIR/bin/mrv_norms_c"
src="$MRV_SOURCE_DIR/examples"
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
cd "$work"
fail=0
check() {  # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

# -v alone: the banner, status 1.
out=$("$bin" -v); status=$?
check "-v gives status 1" test $status -eq 1
check "-v prints the banner" grep -q "C rules checker (mrv_norms_c)" <<<"$out"

# Wrong arguments: usage on the standard error, status 1 (the fourth argument is exact).
"$bin" a b c -NOHEADER >/dev/null 2>err.txt; status=$?
check "-NOHEADER gives the usage" test $status -eq 1
check "usage first line" grep -qx "usage: mrv_norms_c file_of_C file_of_rules file_of_errors" err.txt
check "usage last lines" grep -q "the NRMW internal file is put on stdout" err.txt
"$bin" only_one >/dev/null 2>&1; check "one argument other than -v" test $? -eq 1

# A missing file_of_C is fatal (status 2).
"$bin" missing.txt rules.rst out.tab >/dev/null 2>&1; check "missing file_of_C gives 2" test $? -eq 2

# A stub rule reporting on the whole application.
cat > one.c <<'C'
int one(void) { return 1; }
C
echo "$work/one.c" > commands.txt
cat > stub.rl <<'TCL'
Violation application Stub {whole application}
TCL
OLD_VIOLATION_FORMAT=1 "$bin" commands.txt stub.rl out.tab >stdout.txt 2>stderr.txt; status=$?
check "stub run status 0" test $status -eq 0
check "table header" bash -c 'head -1 out.tab | grep -qx "VQL VIEW" &&
  grep -qx "APPLICATION string \"\"" out.tab && grep -qx "COLUMNS 5" out.tab &&
  grep -qxP "module\tcomponent\tline\trulename\tviolation" out.tab &&
  grep -qxP "string\tstring\tinteger\tstring\tstring" out.tab && grep -qx DATA out.tab'
check "stub row" grep -qxP '""\t""\t0\t"Stub"\t"whole application"' out.tab
check "rule marked as checked" grep -qxP '""\t""\t-1\t"stub"\t""' out.tab
check "old-format file named without its suffix" grep -qx "FAll Files()" out
check "analysing line" grep -qx "Analyzing: $work/one.c..." stdout.txt

# -noheader appends rows only.
"$bin" commands.txt stub.rl out.tab -noheader >/dev/null 2>&1
check "-noheader appends" test "$(grep -c '"Stub"' out.tab)" -eq 2
check "-noheader writes no second header" test "$(grep -c 'VQL VIEW' out.tab)" -eq 1

# Without a table: the standard output form.
"$bin" commands.txt stub.rl >stdout.txt 2>/dev/null
check "standard output form" grep -qx "All Files(): Stub: whole application" stdout.txt

# A rule script error is a warning: the run goes on and ends with status 0.
echo 'Violation application Before; error boom' > bad.rl
"$bin" commands.txt bad.rl bad.tab >/dev/null 2>bad.err; status=$?
check "failing rule keeps status 0" test $status -eq 0
check "failing rule located" grep -q "bad.rl(1): " bad.err
check "failing rule marked as failed" grep -qxP '""\t""\t-2\t"bad"\t""' bad.tab
check "rows before the failure stay" grep -qP '"Before"' bad.tab

# The shipped rules over the sample project.
if [ -d "$src" ]; then
  printf '%s ' "$src"/*.c > examples.txt; echo >> examples.txt
  "$bin" examples.txt "$MRV_INSTALL_DIR/Scripts/mrv_norms_c/rules/default.rst" ex.tab >ex.out 2>ex.err; status=$?
  check "examples run status 0" test $status -eq 0
  check "goto found in rpn.c" grep -qP '"[^"]*/rpn.c"\t"rpn_eval"\t[0-9]+\t"NoGoto"' ex.tab
  check "switch without default" grep -qP '"[^"]*/rpn.c"\t"rpn_status_text"\t[0-9]+\t"SwitchDefault"' ex.tab
  check "external function naming" grep -qP '"[^"]*/legacy.c"\t""\t[0-9]+\t"FunctionNaming"\t"external function gcd: does not begin with legacy_"' ex.tab
  check "static functions are not prefixed" bash -c '! grep -q "function op_add" ex.tab'
  check "no error reported" bash -c '! grep -q "Error" ex.err'
fi
# "..." among old-style parameter declarations: warned about, except in the GNU dialects.
cat > oldstyle.c <<'C'
int f(a) int a; ... { return a; }
C
while read -r dial warned; do
  echo "-dial $dial -nocccp $work/oldstyle.c" > old_commands.txt
  "$bin" old_commands.txt stub.rl >old.out 2>old.err
  n=$(cat old.out old.err | grep -cF 'Warning:  "..." is not authorized in non ANSI parameter declaration')
  check "... in $dial: $warned warning(s)" test "$n" -eq "$warned"
done <<'T'
ANSI 1
MSC70 1
GNU 0
GNU_RHEL_5 0
T

exit $fail
