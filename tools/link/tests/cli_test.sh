#!/usr/bin/env bash
# mvlink's command line and failures: the usage, option and input checks, fatal syntax errors
# that leave neither a temporary file nor a changed output, an output that cannot be replaced.
source "$(dirname "$0")/common.sh"

# Arguments | exit status | a line the error stream must hold.
while IFS='|' read -r args status line; do
  fresh
  eval "set -- $args"
  st=$(run "$@")
  [ "$st" = "$status" ] || mrv_fail "[$args]: exit status $st, expected $status"
  grep -qxF -- "$line" "$WORK/run/err" || { mrv_fail "[$args]: '$line' not printed"; cat "$WORK/run/err"; }
  no_leftovers "[$args]"
done <<'TABLE'
|1|usage: mvlink [options] archive_1.sta [archive_2.sta ... archive_N.arc]
-help a.sta|1|mvlink:
a.sta -o|1|mvlink: Error: Option -o has to be followed by a directory name or a file name
-o -nowarning a.sta|1|mvlink: Error: Option -o has to be followed by a directory name or a file name
a.sta notes.txt|2|mvlink: Error: notes.txt: No such file or directory
a.sta '$NO_SUCH_VARIABLE/a.sta'|2|mvlink: Error: NO_SUCH_VARIABLE: Undefined variable.
a.sta .|2|mvlink: Error: .: is a directory.
-v|0|Morvane Static Analysis 6.6.0.0 - link editor (mvlink)
bad_map.sta|2|mvlink: Error: syntax error in file bad_map.sta at line 11
TABLE

# A file of another kind is refused by its suffix, which is case-sensitive.
fresh
cp "$WORK/run/a.sta" "$WORK/run/a.STA"
cp "$WORK/run/a.sta" "$WORK/run/a.txt"
for name in a.STA a.txt; do
  st=$(run "$name")
  [ "$st" = 1 ] || mrv_fail "$name: exit status $st"
  grep -qxF "mvlink: Error: \"$name\" unknown file type" "$WORK/run/err" || { mrv_fail "$name: message"; cat "$WORK/run/err"; }
done

# A path's variables are expanded when the inputs are opened.
fresh
st=$(cd "$WORK/run" && HERE=$WORK/run "$INSTALL/bin/mvlink" '$HERE/a.sta' >out 2>err; echo $?)
[ "$st" = 0 ] && [ -s "$WORK/run/out" ] || mrv_fail "variable: exit status $st: $(cat "$WORK/run/err")"

# A fatal error leaves the previous output as it was and no temporary file.
fresh
echo "previous" >"$WORK/run/old"
for bad in bad_map.sta; do
  st=$(run -o old a.sta "$bad")
  [ "$st" = 2 ] || mrv_fail "$bad -o old: exit status $st"
  [ "$(cat "$WORK/run/old")" = previous ] || mrv_fail "$bad -o old: output changed"
  no_leftovers "$bad -o old"
done

# An archive cut short (no "*FI*") is a syntax error at its end.
head -n 14 "$FIX/a.sta" >"$WORK/run/cut.sta"
st=$(run -o old a.sta cut.sta)
[ "$st" = 2 ] || mrv_fail "cut: exit status $st"
grep -qxF 'mvlink: Error: syntax error in file cut.sta at line 15' "$WORK/run/err" || { mrv_fail "cut: message"; cat "$WORK/run/err"; }
[ "$(cat "$WORK/run/old")" = previous ] || mrv_fail "cut: output changed"
rm "$WORK/run/cut.sta"
no_leftovers "cut"

# Archives cut inside their descriptions, and numbers at the writers' bound (INT_MAX) and past
# it: a sed script over a.sta | exit status | the error line ("" for none).
while IFS='|' read -r script status line; do
  fresh
  sed -e "$script" "$FIX/a.sta" >"$WORK/run/v.sta"
  echo "previous" >"$WORK/run/old"
  st=$(run -nowarning -o old b.arc v.sta)
  [ "$st" = "$status" ] || mrv_fail "[$script]: exit status $st, expected $status"
  if [ -n "$line" ]; then
    grep -qxF -- "$line" "$WORK/run/err" || { mrv_fail "[$script]: '$line' not printed"; cat "$WORK/run/err"; }
    [ "$(cat "$WORK/run/old")" = previous ] || mrv_fail "[$script]: output changed"
  else
    [ ! -s "$WORK/run/err" ] || mrv_fail "[$script]: messages: $(cat "$WORK/run/err")"
  fi
  no_leftovers "[$script]"
done <<'TABLE'
41,$d|2|mvlink: Error: syntax error in file v.sta at line 41
52,$d|2|mvlink: Error: syntax error in file v.sta at line 52
56,$d|2|mvlink: Error: syntax error in file v.sta at line 56
59,$d|2|mvlink: Error: syntax error in file v.sta at line 59
60,$d|2|mvlink: Error: syntax error in file v.sta at line 60
28,$d|0|
53s/{1,/{2147483647,/|0|
53s/{1,/{2147483648,/|2|mvlink: Error: syntax error in file v.sta at line 53
53s/{1,/{9223372036854775807,/|2|mvlink: Error: syntax error in file v.sta at line 53
53s/{1,/{-1,/|2|mvlink: Error: syntax error in file v.sta at line 53
57s/{1, 1,/{1, 2147483648,/|2|mvlink: Error: syntax error in file v.sta at line 57
TABLE
# The component at the bound keeps its number past the other archive's, and its MC/DC entry.
fresh
sed -e '53s/{1,/{2147483647,/' -e '57s/{1, 1,/{1, 2147483647,/' "$FIX/a.sta" >"$WORK/run/v.sta"
st=$(run v.sta b.arc)
[ "$st" = 0 ] && grep -qxF '{2147483650, "a_only"},' "$WORK/run/out" &&
  grep -qxF '{3, 2147483650, "1:10:2:1:x:1:0:1:1:(x)"},' "$WORK/run/out" ||
  mrv_fail "bound: status $st: $(sed -n '/^component_description ::= {/,$p' "$WORK/run/out")"

# A write that fails names the output and the cause.
if [ -w /dev/full ]; then
  fresh
  st=$(run -o /dev/full a.sta)
  [ "$st" != 0 ] || mrv_fail "/dev/full: exit status 0"
  grep -qxF 'mvlink: Error: /dev/full: No space left on device' "$WORK/run/err" ||
    { mrv_fail "/dev/full: message"; cat "$WORK/run/err"; }
fi

# An output that cannot be replaced (a directory) is a fatal error; the directory stays as it was.
mkdir -p "$WORK/run/dir" && echo kept >"$WORK/run/dir/f"
st=$(run -o dir a.sta)
[ "$st" = 2 ] || mrv_fail "-o dir: exit status $st"
grep -qxF 'mvlink: Error: dir: Is a directory' "$WORK/run/err" || { mrv_fail "-o dir: message"; cat "$WORK/run/err"; }
[ "$(cat "$WORK/run/dir/f")" = kept ] || mrv_fail "-o dir: directory changed"
no_leftovers "-o dir"

# A folder that does not exist: nothing can be written there.
st=$(run -o missing/out.sta a.sta)
[ "$st" = 2 ] || mrv_fail "-o missing/: exit status $st"
grep -qxF 'mvlink: Error: missing/out.sta: No such file or directory' "$WORK/run/err" || { mrv_fail "-o missing/: message"; cat "$WORK/run/err"; }

# Without its usage file beside it, the program says so.
mkdir -p "$WORK/alone"
cp "$INSTALL/bin/mvlink" "$WORK/alone/"
st=$("$WORK/alone/mvlink" -help 2>"$WORK/alone/err" >/dev/null; echo $?)
[ "$st" = 1 ] && grep -qxF 'Sorry, no usage file available.' "$WORK/alone/err" || mrv_fail "no usage file: $st $(cat "$WORK/alone/err")"

mrv_verdict
