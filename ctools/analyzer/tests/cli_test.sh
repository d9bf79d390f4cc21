#!/usr/bin/env bash
# End-to-end checks of mrv_c's command line, run loop, hooks and exit statuses.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
BIN=$INSTALL/bin
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
fails=0

fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
expect_status() { [ "$2" = "$3" ] || fail "$1: exit status $2, expected $3"; }
expect_contains() { grep -qF -- "$3" "$2" || { fail "$1: '$3' not in $2"; sed 's/^/  | /' "$2"; }; }
expect_absent() { ! grep -qF -- "$3" "$2" || fail "$1: '$3' unexpectedly in $2"; }
expect_first_line() { [ "$(head -n1 "$2")" = "$3" ] || { fail "$1: first line of $2 is '$(head -n1 "$2")'"; }; }

# Runs mrv_c from PATH so that its first argument is the bare program name.
run() { (cd "$WORK/run" && PATH="$BIN:$PATH" mrv_c "$@" >"$WORK/out" 2>"$WORK/err"); echo $?; }
fresh() { rm -rf "$WORK/run"; mkdir -p "$WORK/run/cache"; echo 'int x;' >"$WORK/run/a.c"; echo 'int y;' >"$WORK/run/b.c"; }

# --- usage and option errors -------------------------------------------------------------
fresh
st=$(run); expect_status "no argument" "$st" 1
expect_first_line "no argument" "$WORK/err" "mrv_c:"
expect_contains "no argument" "$WORK/err" "usage: mrv_c"

# Without a usage file beside the program.
mkdir -p "$WORK/bare/bin"; cp "$BIN/mrv_c" "$WORK/bare/bin/"
(cd "$WORK/run" && "$WORK/bare/bin/mrv_c" >"$WORK/out" 2>"$WORK/err"); st=$?
expect_status "no usage file" "$st" 1
expect_contains "no usage file" "$WORK/err" "Sorry, no usage file available."

st=$(run -l); expect_status "-l alone" "$st" 1
expect_contains "-l alone" "$WORK/err" " Option -l has yo be followed by a file name"
expect_contains "-l alone" "$WORK/err" "usage: mrv_c"

st=$(run -o out a.c b.c); expect_status "-o file, two sources" "$st" 1
expect_contains "-o file, two sources" "$WORK/err" " -o <dirname> expected, -o <filename> found"

st=$(run -dial xyz a.c); expect_status "unknown dialect" "$st" 0
expect_contains "unknown dialect" "$WORK/err" " unknown dialect xyz : Warning:  Ansi is assumed"
expect_contains "unknown dialect" "$WORK/err" "mrv_c: 1 warning(s)."

st=$(run -help); expect_status "-help" "$st" 1

# --- output names and dependency file ----------------------------------------------------
fresh
st=$(run -nocccp a.c); expect_status "depfile" "$st" 0
expect_first_line "depfile" "$WORK/run/cache/a.mrv_c" "incr::DepCommandLine {mrv_c} {-nocccp} {a.c}"
expect_contains "depfile" "$WORK/run/cache/a.mrv_c" "incr::DepMainInput {a.c}"
expect_contains "depfile" "$WORK/run/cache/a.mrv_c" "incr::DepOutput {a.sta}"
expect_contains "depfile" "$WORK/run/cache/a.mrv_c" "incr::DepOutput {a.mtr}"
expect_absent "single source header" "$WORK/out" "Morvane analyzing:"

fresh
st=$(run -o out.sta a.c); expect_status "-o out.sta" "$st" 0
expect_contains "-o out.sta" "$WORK/run/cache/out.mrv_c" "incr::DepOutput {out.sta}"
expect_contains "-o out.sta" "$WORK/run/cache/out.mrv_c" "incr::DepOutput {out.mtr}"

fresh; mkdir -p "$WORK/run/outdir/cache"
st=$(run -o outdir a.c b.c); expect_status "-o dir" "$st" 0
expect_contains "-o dir" "$WORK/run/outdir/cache/b.mrv_c" "incr::DepOutput {outdir/b.sta}"
# The data is kept for the whole command line: b's file also names a's outputs.
expect_contains "-o dir" "$WORK/run/outdir/cache/b.mrv_c" "incr::DepOutput {outdir/a.sta}"
expect_contains "two sources" "$WORK/out" "Morvane analyzing:"
expect_contains "two sources" "$WORK/out" "a.c: "

fresh
st=$(run -batch a.c b.c); expect_status "-batch" "$st" 0
expect_contains "-batch" "$WORK/out" "Analyzing: a.c..."
expect_absent "-batch" "$WORK/out" "Morvane analyzing:"
expect_absent "-batch" "$WORK/out" "Copyright"

# --- a source that cannot be opened: error, outputs removed, exit 1 ----------------------
fresh
touch "$WORK/run/gone.sta" "$WORK/run/gone.mtr"
st=$(run gone.c); expect_status "missing source" "$st" 1
[ -e "$WORK/run/gone.sta" ] && fail "missing source: gone.sta not removed"
[ -e "$WORK/run/cache/gone.mrv_c" ] && fail "missing source: dependency file written"
expect_contains "missing source" "$WORK/err" "mrv_c: 1 error(s)."
fresh
touch "$WORK/run/gone.sta"
(cd "$WORK/run" && MRV_CC_NO_DEL=1 PATH="$BIN:$PATH" mrv_c gone.c >/dev/null 2>&1)
[ -e "$WORK/run/gone.sta" ] || fail "MRV_CC_NO_DEL: gone.sta removed"

# --- names are never run through a command interpreter ----------------------------------
fresh
cp "$WORK/run/a.c" "$WORK/run/a b;touch x.c"
touch "$WORK/run/q;touch y.sta"
cat >"$WORK/rec.sh" <<'SH'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$REC_OUT"
exit ${REC_STATUS:-0}
SH
chmod +x "$WORK/rec.sh"
st=$(run "a b;touch x.c"); expect_status "odd name" "$st" 0
expect_contains "odd name" "$WORK/run/cache/a b;touch x.mrv_c" "incr::DepMainInput {a b;touch x.c}"
st=$(run "q;touch y.c"); expect_status "odd missing name" "$st" 1
[ -e "$WORK/run/q;touch y.sta" ] && fail "odd missing name: outputs not removed"
(cd "$WORK/run" && REC_OUT="$WORK/args" PATH="$BIN:$PATH" mrv_c -batch "-cc=$WORK/rec.sh" -DX=1 "a b;touch x.c" >/dev/null 2>&1); st=$?
expect_status "compile odd name" "$st" 0
printf '%s\n' -DX=1 "a b;touch x.c" >"$WORK/want"
cmp -s "$WORK/args" "$WORK/want" || { fail "compile arguments"; cat "$WORK/args"; }
[ -e "$WORK/run/x.c" ] || [ -e "$WORK/run/touch" ] || [ -e "$WORK/run/y.c" ] && fail "a name was run as a command"

# --- compile status ------------------------------------------------------------------------
fresh
(cd "$WORK/run" && REC_OUT="$WORK/args" REC_STATUS=3 PATH="$BIN:$PATH" mrv_c -batch "-cc=$WORK/rec.sh" a.c >"$WORK/out" 2>"$WORK/err"); st=$?
expect_status "compile failure" "$st" 3
expect_contains "compile failure" "$WORK/err" "during compilation"
printf '#!/usr/bin/env bash\nkill -9 $$\n' >"$WORK/killed.sh"; chmod +x "$WORK/killed.sh"
(cd "$WORK/run" && PATH="$BIN:$PATH" mrv_c -batch "-cc=$WORK/killed.sh" a.c >/dev/null 2>&1); st=$?
[ "$st" != 0 ] || fail "compiler killed by a signal reported success"
(cd "$WORK/run" && PATH="$BIN:$PATH" mrv_c -batch "-cc=$WORK/no-such-compiler" a.c >/dev/null 2>&1); st=$?
[ "$st" != 0 ] || fail "missing compiler reported success"

# --- list mode and hooks -----------------------------------------------------------------
# A private installation whose start-up script logs every hook.
mkdir -p "$WORK/inst/bin" "$WORK/inst/Scripts/mrv_c" "$WORK/inst/util"
cp "$BIN"/* "$WORK/inst/bin/"
# -inst needs the instrumentation script with its Instrument command.
cp "$BIN/../util/instrument.tcl" "$WORK/inst/util/"
cat >"$WORK/inst/Scripts/mrv_c/mrv_c.tcl" <<'TCL'
namespace eval mrv_c {}
set ::log [open $::env(HOOK_LOG) a]
proc mrv_c::onFile {source} { puts $::log "onFile $source [set ::Repository]"; flush $::log }
proc mrv_c::onFileSkipped {source sta} { puts $::log "onFileSkipped $source $sta"; flush $::log }
proc mrv_c::doMetrics {} { puts $::log "doMetrics"; flush $::log }
TCL
runi() { (cd "$WORK/run" && HOOK_LOG="$WORK/hooks" "$WORK/inst/bin/mrv_c" "$@" >"$WORK/out" 2>"$WORK/err"); echo $?; }

fresh; rm -f "$WORK/hooks"
printf 'a.c\nb.c -noupdate\n"b.c"\n' >"$WORK/run/list.txt"
st=$(runi -batch -l list.txt); expect_status "list mode" "$st" 0
expect_contains "list hooks" "$WORK/hooks" "onFile a.c ."
expect_contains "list hooks" "$WORK/hooks" "onFileSkipped b.c b.sta"
expect_contains "list hooks" "$WORK/hooks" "onFile b.c ."
expect_contains "list noupdate" "$WORK/out" "Loading cache information for b.c..."
[ "$(grep -c doMetrics "$WORK/hooks")" = 1 ] || fail "doMetrics not evaluated once"

fresh
printf 'a.c\nmissing.c\n' >"$WORK/run/list.txt"
st=$(runi -batch -l list.txt); expect_status "list with a failed source" "$st" 1
expect_contains "list with a failed source" "$WORK/err" "mrv_c: 1 error(s)."

st=$(runi -l nolist.txt); expect_status "missing list file" "$st" 1
expect_contains "missing list file" "$WORK/err" "mrv_c: ERROR: Can not open nolist.txt"

fresh; rm -f "$WORK/hooks"
st=$(runi -inst a.c); expect_status "-inst" "$st" 0
[ -s "$WORK/hooks" ] && fail "-inst: hooks were evaluated"

# A failing hook is reported and the run goes on.
sed -i 's/proc mrv_c::doMetrics {} {.*/proc mrv_c::doMetrics {} { error "hook broke" }/' "$WORK/inst/Scripts/mrv_c/mrv_c.tcl"
fresh
st=$(runi a.c); expect_status "failing hook" "$st" 0
expect_contains "failing hook" "$WORK/err" "Error(s): during tcl evaluation"
expect_contains "failing hook" "$WORK/err" "hook broke"

# --- command files -------------------------------------------------------------------------
fresh
printf -- '-batch "b.c"\n-DFROM_FILE\n' >"$WORK/run/cmds.rsp"
st=$(run -dial GNU @cmds.rsp a.c); expect_status "command file" "$st" 0
expect_contains "command file" "$WORK/out" "Analyzing: b.c..."
st=$(run -batch @cmds.rsp a.c); expect_status "command file, default dialect" "$st" 0
expect_absent "command file, default dialect" "$WORK/out" "Analyzing: b.c..."
st=$(run -dial GNU @nofile.rsp a.c); expect_status "missing command file" "$st" 2
expect_contains "missing command file" "$WORK/err" "nofile.rsp: No such file or directory"

# --- "..." among old-style parameter declarations: a warning outside the GNU dialects
fresh; echo 'int f(a) int a; ... { return a; }' >"$WORK/run/old.c"
st=$(run -nocccp -dial ANSI old.c); expect_status "... in ANSI" "$st" 0
expect_contains "... in ANSI" "$WORK/err" '"..." is not authorized in non ANSI parameter declaration'
st=$(run -nocccp -dial GNU old.c); expect_status "... in GNU" "$st" 0
expect_absent "... in GNU" "$WORK/err" 'is not authorized'

if [ "$fails" -ne 0 ]; then echo "$fails check(s) failed"; exit 1; fi
echo "all checks passed"
