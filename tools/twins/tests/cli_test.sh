#!/usr/bin/env bash
# twinscan's command line: option errors, the stages that options turn on and off, and the exit
# status and end marker when inputs cannot be read.
source "$(dirname "$0")/common.sh"

run() { "$TWINSCAN" "$@" >stdout 2>stderr; echo $?; }
has() { grep -qF -- "$2" "$1"; }

# arguments | status | a line of the error stream ('-' for none) | end marker's start | files made
# and (with '!') not made under out/
while IFS='|' read -r args status errline endline made; do
  fresh
  args=${args//MINI/$MINI}
  eval "set -- $args"
  st=$(run "$@")
  [ "$st" = "$status" ] || fail "[$args]: exit status $st, expected $status"
  [ "$errline" = - ] || has stderr "$errline" || { fail "[$args]: '$errline' not on the error stream"; cat stderr; }
  grep -q "^$endline" out/_temp_.end || fail "[$args]: end marker '$(cat out/_temp_.end)'"
  for f in $made; do
    case $f in
      !*) [ ! -e "out/${f#!}" ] || fail "[$args]: out/${f#!} written" ;;
      *) [ -e "out/$f" ] || fail "[$args]: out/$f missing" ;;
    esac
  done
done <<'TABLE'
MINI files.txt -outDir out -lgr|1|No value after parameter -lgr|Errors when searching results|!_temp_.tcl
MINI files.txt -outDir out -lgr|1|Unknown or bad option -lgr|Errors when searching results|
MINI files.txt -outDir out -lgr|1|Usage |Errors when searching results|
MINI -outDir out|1|Language or files unknown|Errors when searching results|!_temp_.tcl
MINI files.txt -outDir out -bogus -silent|1|Unknown or bad option -silent|Errors when searching results|
MINI files.txt extra -outDir out|0|not expected|Duplications result available|_temp_.tcl _relax.tcl
MINI files.txt -outDir out -lgr abc|0|-|Duplications result available|_temp_.tcl
MINI files.txt -outDir out -diff 0|0|-|Duplications result available|_temp_.tcl !filesDifferences.tcl
MINI files.txt -outDir out -diff 40|0|-|Duplications result available|filesDifferences.tcl !_compfile_.tcl
MINI files.txt -outDir out -similarFiles -similarOnly -diff 40|0|-|Duplications result available|_compfile_.tcl !filesDifferences.tcl
MINI files.txt -outDir out -outScript r.tcl|0|-|Duplications result available|r.tcl !_temp_.tcl
missing.txt files.txt -outDir out|1|missing.txt: No such file or directory|Errors when searching results|_temp_.tcl
MINI missing.txt -outDir out|1|missing.txt: No such file or directory|Errors when searching results|_temp_.tcl
TABLE

# The usage names the program and ends without a line end; the value-less option is named twice.
fresh
run "$MINI" files.txt -outDir out -lgr >/dev/null
[ "$(tail -c 14 stderr)" = "[-percentavct]" ] || fail "usage does not end the error stream"
[ "$(grep -c -- '-lgr$' stderr)" = 2 ] || fail "-lgr not named in both messages"
# A further plain argument is named after "value" and the byte 0xA8.
run "$MINI" files.txt extra -outDir out >/dev/null
grep -q $'^value\xa8extra not expected$' stderr || fail "extra argument message"

# A source that cannot be opened: the others are still searched and written, status 1, and the
# end marker says that results are there.
fresh
printf 'one.m\ngone.m\nthree.m\n' >files.txt
[ "$(run "$MINI" files.txt -outDir out -silent)" = 1 ] || fail "missing source: status"
has stderr "gone.m: No such file or directory" || fail "missing source not reported"
got=$(tcl_eval out/_temp_.tcl '' 'puts "$::dupliNbFiles $::nbDupliRules $::dupliNb(1)"')
[ "$got" = "3 1 2" ] || fail "missing source: results $got"
grep -q '^Duplications result available ' out/_temp_.end || fail "missing source: end marker"

# A results script that cannot be made is told after the sources are read, as before its
# descriptions went out while they were read.
fresh
printf 'one.m\ngone.m\nthree.m\n' >files.txt
[ "$(run "$MINI" files.txt -outDir out -silent -outScript nowhere/r.tcl)" = 1 ] ||
  fail "unmade script: status"
[ "$(grep -c 'No such file or directory' stderr)" = 2 ] &&
  head -1 stderr | grep -q 'gone.m:' && tail -1 stderr | grep -q 'out/nowhere/r.tcl:' ||
  { fail "unmade script: messages"; cat stderr; }
grep -qx 'Errors when searching results' out/_temp_.end || fail "unmade script: end marker"

# Each file's description is written as soon as its sequence is built, and the places of its
# elements are then dropped unless a later stage reads them: the script is the same when they are
# kept (-similarFiles, -diff), also from caches, and the reference (read first) is described in
# its place in the list.
fresh
mkdir save
run "$MINI" files.txt -outDir out -silent -save save >/dev/null
mv out/_temp_.tcl plain.tcl
run "$MINI" files.txt -outDir out -silent -similarFiles -diff 40 >/dev/null
cmp -s plain.tcl out/_temp_.tcl || fail "script differs when places are kept"
descriptions() { sed '/^if { \[info exists ::ONLYDESCRIPTIONS\] }/q' "$1"; }
run "$MINI" files.txt -outDir out -silent -ref two.m >/dev/null
[ "$(descriptions out/_temp_.tcl)" = "$(descriptions plain.tcl)" ] ||
  fail "-ref: descriptions differ"
run "$MINI" files.txt -outDir out -silent -usesave save >/dev/null
mv out/_temp_.tcl cached.tcl
run "$MINI" files.txt -outDir out -silent -usesave save -similarFiles >/dev/null
cmp -s cached.tcl out/_temp_.tcl || fail "-usesave: script differs when places are kept"

# One source of ten that cannot be read (a folder): the nine are searched, the one named.
fresh
: >files.txt
for n in 0 1 2 3 4 5 6 7 8 9; do
  if [ $n = 4 ]; then mkdir s4.m; else cp "$FIX/$( [ $((n % 2)) = 0 ] && echo one || echo three).m" s$n.m; fi
  echo s$n.m >>files.txt
done
[ "$(run "$MINI" files.txt -outDir out -silent)" = 1 ] || fail "unreadable source: status"
has stderr "s4.m: Is a directory" || { fail "unreadable source not named"; cat stderr; }
# Every readable file takes part in a set; the folder in none.
got=$(tcl_eval out/_temp_.tcl '' 'set used {}
for {set r 1} {$r <= $::nbDupliRules} {incr r} {
  for {set k 0} {$k < $::dupliNb($r)} {incr k} { lappend used $::dupliFilePath($::dupliFileNumber($r,$k)) }
}
puts "$::dupliNbFiles [llength [lsort -unique $used]] [expr {"s4.m" in $used}]"')
[ "$got" = "10 9 0" ] || fail "unreadable source: results $got"
grep -q '^Duplications result available ' out/_temp_.end || fail "unreadable source: end marker"

# A -save folder that does not exist: the caches fail, the results are written all the same.
fresh
[ "$(run "$MINI" files.txt -outDir out -silent -save nowhere)" = 1 ] || fail "missing -save: status"
has stderr "nowhere" || { fail "missing -save not reported"; cat stderr; }
grep -q 'nbDupliRules 1' out/_temp_.tcl || fail "missing -save: no results"
grep -q '^Duplications result available ' out/_temp_.end || fail "missing -save: end marker"

# -ref: the reference's whole sequence is searched in the others, at most one set.
fresh
printf 'do ( go ; go ) do do ; ( ) go\n' >ref.m
[ "$(run "$MINI" files.txt -outDir out -silent -ref ref.m -save out)" = 0 ] || fail "-ref: status"
got=$(tcl_eval out/_temp_.tcl '' 'puts "$::nbDupliRules $::dupliNb(1) $::dupliSeqLgr(1) $::dupliFilePath($::dupliFileNumber(1,0))"')
[ "$got" = "1 4 12 ref.m" ] || fail "-ref: $got"
[ ! -e out/__files__.txt ] || fail "-ref: caches written"
printf '; ; ; ; ; ;\n' >ref.m
run "$MINI" files.txt -outDir out -silent -ref ref.m >/dev/null
got=$(tcl_eval out/_temp_.tcl '' 'puts "$::nbDupliRules [array exists ::dupliNb]"')
[ "$got" = "0 0" ] || fail "-ref without a match: $got"

# -similarOnly ends after the comparison with status 0; -checkperf prints the statistics.
fresh
[ "$(run "$MINI" files.txt -outDir out -similarFiles -similarOnly -checkperf)" = 0 ] ||
  fail "-similarOnly: status"
has stdout "Twinwise: comparison of files" || fail "-similarOnly: no comparison message"
! has stdout "discrepancies" || fail "-similarOnly: differences ran"
has stdout "3 files" && has stdout "1 set of similarities found" &&
  has stdout "3 pieces of code found" || { fail "-checkperf statistics"; cat stdout; }

# An output directory that cannot be written: the comparison file ends the run with status 1.
fresh
[ "$(run "$MINI" files.txt -outDir nowhere -silent -similarFiles)" = 1 ] ||
  fail "unwritable output: status"
has stderr "nowhere/_compfile_.tcl: No such file or directory" || fail "unwritable output message"

# Ten files of 1,500 lines of one shape: every window of them is equal, and pairing each with
# every other took time and memory in the square of their number. Now a few seconds. The pairs of
# one file grow into the tiles of their distance: one piece a window (63 pieces a line) made the
# script 64 MB, now about two pieces a line; the files' whole extent stays one set.
fresh
for n in 0 1 2 3 4 5 6 7 8 9; do
  awk -v n="$n" 'BEGIN { print "void f" n "(void) {"; for (i = 0; i < 1500; i++)
    print "  a" i " = b" i " + c" i ";"; print "}" }' >"same$n.c"
  echo "same$n.c"
done >same.txt
st=0
timeout 120 "$TWINSCAN" "$C_LANG" same.txt -outDir out -silent >/dev/null 2>stderr || st=$?
[ "$st" = 0 ] || fail "ten files of one shape: status $st"
grep -qx 'set ::dupliNbFiles 10' out/_temp_.tcl && grep -q '^set ::nbDupliRules [1-9]' out/_temp_.tcl ||
  fail "ten files of one shape: no sets"
pieces=$(grep -c '^set ::dupliFileNumber(' out/_temp_.tcl)
[ "$pieces" -lt $((4 * 15000)) ] || fail "ten files of one shape: $pieces pieces for 15,000 lines"
whole=$(awk '/^set ::dupliSeqLgr\(/ && $3 == 4506 { sub(/.*\(/, "", $2); sub(/\)/, "", $2); s[$2] = 1 }
  /^set ::dupliNb\(/ && $3 == 10 { sub(/.*\(/, "", $2); sub(/\)/, "", $2); if ($2 in s) n++ }
  END { print n + 0 }' out/_temp_.tcl)
[ "$whole" = 1 ] || fail "ten files of one shape: no set of the ten whole files"
# The script goes out as it is written: a device that fills up on the way is reported.
if [ -w /dev/full ]; then
  ln -s /dev/full out/full.tcl
  st=0
  timeout 120 "$TWINSCAN" "$C_LANG" same.txt -outDir out -silent -outScript full.tcl >/dev/null 2>stderr ||
    st=$?
  [ "$st" = 1 ] && has stderr "out/full.tcl: No space left on device" &&
    grep -qx 'Errors when searching results' out/_temp_.end || fail "script onto a full device: status $st"
fi

# Each run writes over the outputs of the last: the script is the one a fresh folder gets, over
# a shorter old one or a longer, and no temporary stays beside the outputs.
fresh
for old in 'set x 1' "$(head -c 100000 /dev/zero | tr '\0' x)" run; do
  if [ "$old" = run ]; then run "$MINI" files.txt -outDir out -silent -lgr 3 >/dev/null
  else printf '%s\n' "$old" >out/_temp_.tcl; fi
  run "$MINI" files.txt -outDir out -silent >/dev/null
  cmp -s "$FIX/three_files.tcl" out/_temp_.tcl || fail "script over an old one (${old:0:8}) differs"
done
[ "$(cd out && LC_ALL=C ls -A | tr '\n' ' ')" = "_relax.tcl _temp_.end _temp_.tcl " ] ||
  fail "over old outputs: $(ls -A out)"
# A script that fails on the way (past the file size limit) leaves no file under its name, never a
# cut one, and no temporary.
st=$(trap '' XFSZ; ulimit -f 1; run "$MINI" files.txt -outDir out -silent)
[ "$st" = 1 ] && has stderr "out/_temp_.tcl: File too large" && [ ! -e out/_temp_.tcl ] &&
  grep -qx 'Errors when searching results' out/_temp_.end || fail "script past the size limit: $st"
[ "$(cd out && LC_ALL=C ls -A | tr '\n' ' ')" = "_relax.tcl _temp_.end " ] ||
  fail "script past the size limit left: $(ls -A out)"

# Real code, when Debian's googletest package is there: every line of gtest-port.h that holds a
# statement end outside comments and directives has tokens in the saved cache (escaped quotes
# in its string literals do not swallow the lines after them).
port=/usr/src/googletest/googletest/include/gtest/internal/gtest-port.h
if [ -f "$port" ]; then
  fresh
  echo "$port" >real.txt
  mkdir save
  [ "$(run "$C_LANG" real.txt -outDir out -save save -silent)" = 0 ] || fail "gtest-port.h: status"
  awk 'NF == 4 && $1 ~ /^[0-9]+$/ { print $2 }' save/0.txt | sort -u >token_lines
  awk '/^[ \t]*(#|\/\/|\/?\*)/ { next } { sub(/\/\/.*/, "") } /;/ { print NR }' "$port" |
    sort -u >statement_lines
  missing=$(comm -13 token_lines statement_lines | head -5 | tr '\n' ' ')
  [ -z "$missing" ] || fail "gtest-port.h: lines without tokens: $missing"
fi

exit $((fails > 0))
