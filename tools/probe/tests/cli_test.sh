#!/usr/bin/env bash
# mvprobe's command line: usage and option errors, output names, the default util directory,
# the checks of the Tcl file, and the statuses of the alias and ignore-code files.
source "$(dirname "$0")/common.sh"
HOOKS=$FIX/echo_hooks.tcl

fresh() {
  rm -rf "$WORK/run" && mkdir -p "$WORK/run/d" && cd "$WORK/run" || exit 1
  echo 'int a(void) { return 0; }' >a.c
  echo 'int b(void) { return 1; }' >d/b.c
  echo 'int m(void) { return 2; }' >makefile
  echo 'int s(void) { return 3; }' >"my file.c"
  printf 'BEGIN|{\nM|loop\nEND|}\n' >bad.al
  printf '// no macros yet\n\n' >notes.al
}
# Runs the program from PATH, so that the usage names it without a directory.
run() { PATH="$INSTALL/bin:$PATH" mvprobe "$@" >out 2>err; echo $?; }

# Errors: arguments, expected status, a line the standard output must hold.
while IFS='|' read -r args status line; do
  fresh
  args=${args//HOOKS/$HOOKS}
  eval "set -- $args"
  st=$(run "$@")
  [ "$st" = "$status" ] || fail "[$args]: exit status $st, expected $status"
  grep -qF -- "$line" out || { fail "[$args]: '$line' not printed"; cat out err; }
done <<'TABLE'
|255|: ERROR[1028]: Missing command line arguments!
|255|mvprobe <file_1> [<file_2>...<file_N>] [-version] [-o <o_path>]
|255|exit status - 0 when every file is instrumented, 4 when a file was skipped or ended early;
a.c -suffix '""' -tcl x.tcl|255|: ERROR[1040]: Input and output file names are the same,because output path, suffix and prefix options are empty!
a.c -suffix|255|: ERROR[1031]: Missing suffix!
a.c -lang Pascal|255|: ERROR[1034]: Wrong -lang option: should be "C" "C++" or "Java"!
a.c -tcl missing.tcl|255|: ERROR[1042]: Could not read tcl file: "missing.tcl"!
-tcl HOOKS|255|: ERROR[1047]: No files are given!
a.c '""' -tcl HOOKS|255|: ERROR[1039]: Empty file name is given: ""!
a.c -tcl HOOKS -alias bad.al|3|: ERROR[1050]: Could not read alias file: "bad.al"!
a.c -tcl HOOKS -alias notes.al|0|: WARNING[1049]: The alias file: "notes.al" is empty
a.c -tcl HOOKS -alias d|0|: ERROR[1048]: Could not open alias file: "d"
a.c -tcl HOOKS -ignore d|0|: ERROR[1056]: Could not open for reading ignore-code file d
TABLE

# A bad alias line ends the run before any file, naming the line and its number.
fresh
st=$(run a.c -tcl "$HOOKS" -alias bad.al -batch)
grep -qF -- "---->Line(2): M|loop" out || { fail "bad alias line: line not named"; cat out; }
[ ! -e a.inst.c ] || fail "bad alias line: output written"

# A blank line of the ignore-code file is reported by number; the rule after it still works.
fresh
printf '\nSKIP --> ;\n' >gap.ign
echo 'int k(int x) { SKIP if (x) x = 2; return x; }' >k.c
st=$(run k.c -tcl "$HOOKS" -ignore gap.ign -batch)
[ "$st" = 0 ] || fail "ignore-code gap: exit status $st"
grep -qF ': ERROR[1057]: Error occured while processing ignore-code file:gap.ign(1).' out ||
  { fail "ignore-code gap: no 1057"; cat out; }
grep -qF 'SKIP if (x) x = 2;' k.inst.c && ! grep -q 'Condition' k.inst.c ||
  fail "ignore-code gap: rule not applied: $(cat k.inst.c)"

# NUL bytes outside literals are text: the whole file is instrumented and they are kept.
fresh
printf 'int n(int x) {\n  x++;\0\n  if (x) x = 2;\n  return x;\n}\n\0int m(void) { return 1; }\n' >nul.c
st=$(run nul.c -tcl "$HOOKS" -batch)
[ "$st" = 0 ] || fail "NUL bytes: exit status $st"
[ "$(tr -cd '\0' <nul.inst.c | wc -c)" = 2 ] || fail "NUL bytes: not kept"
grep -qa 'Condition 3 If Else 2 3 x' nul.inst.c && grep -qa 'FunctionBeginning m 6' nul.inst.c ||
  { fail "NUL bytes: the text after them not instrumented"; cat -v nul.inst.c; }

# -version: the banner on the error stream, no usage.
fresh
st=$(run a.c -version)
[ "$st" = 255 ] || fail "-version: exit status $st"
grep -q "mvprobe" err && ! grep -q USAGE out || fail "-version: banner or usage wrong"

# -batch silences the parser's warnings (1020, 1022, 1023 here); its errors still print.
fresh
cp "$FIX/clauses.c" .
st=$(run clauses.c -tcl "$HOOKS" -batch)
[ "$st" = 0 ] || fail "-batch: exit status $st"
grep -qF "clauses.c(31): ERROR[1021]: Incorrect usage of preprocesor clause" out ||
  fail "-batch: error 1021 not printed"
! grep -q "WARNING" out || { fail "-batch: a warning printed"; cat out; }

# Output names: arguments, the output file expected, a file that must not exist.
while IFS='|' read -r args expected absent; do
  fresh
  args=${args//HOOKS/$HOOKS}
  eval "set -- $args"
  st=$(run "$@" -tcl "$HOOKS" -batch)
  [ "$st" = 0 ] || { fail "[$args]: exit status $st"; cat out err; }
  [ -f "$expected" ] || fail "[$args]: no $expected"
  [ -z "$absent" ] || [ ! -e "$absent" ] || fail "[$args]: $absent written"
done <<'TABLE'
a.c|a.inst.c|
"my file.c"|my file.inst.c|
makefile|makefile.inst|
d/b.c|d/b.inst.c|b.inst.c
a.c -prefix sub/|sub/a.inst.c|a.inst.c
d/b.c /prefix p_ /suffix _x|d/p_b_x.c|
a.c -o copies -suffix '""'|copies/a.c|
TABLE

# Two files in different directories, each written beside its input; /lang takes the slash.
fresh
st=$(run a.c d/b.c /lang c -tcl "$HOOKS" -batch)
[ "$st" = 0 ] && [ -f a.inst.c ] && [ -f d/b.inst.c ] || fail "two directories: $st"
grep -q "FileBeginning a.c 0" a.inst.c || fail "-lang c not taken: $(head -3 a.inst.c)"

# -original names the source for the hooks; without it each input names itself.
fresh
st=$(run a.c d/b.c -original "orig/x y.c" -tcl "$HOOKS" -batch)
grep -qF '/* FileBeginning {orig/x y.c} 1 */' a.inst.c && grep -qF '{orig/x y.c}' d/b.inst.c ||
  fail "-original: $(grep FileBeginning a.inst.c d/b.inst.c)"

# An output path that is its own input is refused, and the run says a file was skipped.
fresh
cp a.c keep.c
st=$(run a.c -o . -suffix '""' -tcl "$HOOKS" -batch)
[ "$st" = 4 ] || fail "own output: exit status $st"
cmp -s a.c keep.c || fail "own output: the input was overwritten"
grep -qF ': ERROR[1058]: Output file "./a.c" is the input file!' out || { fail "own output: no message"; cat out; }

# A missing input is skipped: status 4, the other file still written.
fresh
st=$(run nothere.c a.c -tcl "$HOOKS" -batch)
[ "$st" = 4 ] && [ -f a.inst.c ] || fail "missing input: status $st"
grep -qF ': ERROR[1053]: Could not open input file: "nothere.c"!' out || fail "missing input: no 1053"

# Warnings about the default alias and ignore-code files, silent with -batch.
fresh
st=$(run a.c -tcl "$HOOKS")
grep -qF ': WARNING[1043]: No alias file is given!' out || fail "no warning 1043"
st=$(run a.c -tcl "$HOOKS" -batch)
! grep -q WARNING out || fail "-batch: warnings printed"

# Without MRV_UTIL the default Tcl file is the installation's util/mrv_inst.tcl.
fresh
st=$(env -u MRV_UTIL "$INSTALL/bin/mvprobe" a.c -batch 2>err >out; echo $?)
[ "$st" = 0 ] || { fail "default hooks: exit status $st"; cat out err; }
# Read as C++, the default, the function is named by its signature.
grep -qF 'kvt_trace_entry("a (void)", "' a.inst.c || fail "default hooks not used: $(cat a.inst.c)"

# The sample project with nothing but its files: the installation's three defaults are named and
# all of them are read, and the copies compile against the trace run time.
fresh
cp "$MRV_SOURCE_DIR"/examples/*.[ch] .
st=$(env -u MRV_UTIL "$INSTALL/bin/mvprobe" ./*.c >out 2>err; echo $?)
[ "$st" = 0 ] || { fail "sample defaults: exit status $st"; cat out err; }
for n in 1041 1043 1045; do
  grep -qF "WARNING[$n]" out || fail "sample defaults: no $n"
done
! grep -qE '\[(1044|1046|1048|1049)\]' out || { fail "sample defaults: a default unusable"; cat out; }
if command -v gcc >/dev/null; then
  for f in ./*.inst.c; do
    gcc -fsyntax-only -I"$MRV_INSTALL_DIR/util/probe" "$f" 2>>err || fail "sample defaults: $f"
  done
fi

# A Tcl file without AddStaDDP: the missing procedure named, status 1, nothing written.
fresh
grep -v '^proc AddStaDDP' "$HOOKS" >nodd.tcl
st=$(run a.c -tcl nodd.tcl -batch)
[ "$st" = 1 ] || fail "no AddStaDDP: exit status $st"
grep -qxF 'No TCL command "AddStaDDP" available for instrumentation' err || { fail "no AddStaDDP: message"; cat err; }
[ ! -e a.inst.c ] || fail "no AddStaDDP: output written"

# A Tcl file that does not evaluate: the error report and status 1.
fresh
printf 'proc FileBeginning {} {\n' >bad.tcl
st=$(run a.c -tcl bad.tcl -batch)
[ "$st" = 1 ] || fail "bad Tcl file: exit status $st"
grep -qxF 'Error during tcl evaluation' err || fail "bad Tcl file: no report"

# The linked file names are read-only: a hook that assigns one fails and leaves its mark.
fresh
sed 's/^proc FileEnd .*/proc FileEnd {} { set ::InstrFile x }/' "$HOOKS" >ro.tcl
st=$(run a.c -tcl ro.tcl -batch)
tail -1 a.inst.c | grep -qxF '<TCL_ERROR>' || fail "read-only InstrFile: $(tail -1 a.inst.c)"
grep -q 'read-only' err || fail "read-only InstrFile: no report"

# A refused static-results record is reported against its line and the run goes on.
fresh
sed 's/^proc AddStaPseudocode .*/proc AddStaPseudocode {word} { error "no records" }/' "$HOOKS" >rec.tcl
st=$(run a.c -tcl rec.tcl -batch)
[ "$st" = 0 ] || fail "refused record: exit status $st"
grep -qxF 'a.c(1): ERROR[1013]: TCL error :no records' out || { fail "refused record: no 1013"; cat out; }

exit $((fails > 0))
