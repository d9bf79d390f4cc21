#!/usr/bin/env bash
# The result scripts as the report scripts source them: the golden results script of three files,
# the descriptions-only mode, paths that must stay data, and the comparison and differences files.
source "$(dirname "$0")/common.sh"

# Golden results script: one set of three members, the 95-element file in lists of 30, 30, 30, 5.
fresh
"$TWINSCAN" "$MINI" files.txt -outDir out -silent >stdout 2>stderr || fail "golden run failed"
diff -u "$FIX/three_files.tcl" out/_temp_.tcl || fail "results script differs from the golden one"
grep -q '^Duplications result available ' out/_temp_.end || fail "end marker: $(cat out/_temp_.end)"
counts=$(grep '^lappend ::dupliFileSequences(0)' out/_temp_.tcl | awk '{print NF - 2}' | tr '\n' ' ')
[ "$counts" = "30 30 30 5 " ] || fail "element lines of the 95-element file: $counts"

# With ::ONLYDESCRIPTIONS set the script stops after the descriptions and unsets the variable.
got=$(tcl_eval out/_temp_.tcl 'set ::ONLYDESCRIPTIONS 1' \
  'puts "[info exists ::ONLYDESCRIPTIONS] [info exists ::nbDupliRules] [array exists ::dupliNb] $::dupliNbFiles"')
[ "$got" = "0 0 0 3" ] || fail "descriptions only: $got"
got=$(tcl_eval out/_temp_.tcl '' 'puts "$::nbDupliRules $::dupliNb(1) [llength $::dupliFileSequences(0)]"')
[ "$got" = "1 3 95" ] || fail "whole script: $got"

# A file with no element: its list is set empty and the line ends there.
fresh
printf '# nothing but a comment\n' >empty.m
printf 'empty.m\none.m\n' >files.txt
"$TWINSCAN" "$MINI" files.txt -outDir out -silent >/dev/null 2>&1 || fail "empty file run"
grep -qx 'set ::dupliFileSequences(0) {}' out/_temp_.tcl || fail "empty file's list"

# Paths holding Tcl's special characters stay data in every script that names them.
fresh
odd='d$x "[exec touch x]".m'
cp one.m "$odd"
printf 'one.m\n%s\n' "$odd" >files.txt
"$TWINSCAN" "$MINI" files.txt -outDir out -silent -similarFiles -diff 10 >/dev/null 2>&1 ||
  fail "odd path run"
for script in _temp_.tcl _compfile_.tcl filesDifferences.tcl; do
  rm -f x
  case $script in
    _temp_.tcl) show='puts $::dupliFilePath(1)' ;;
    _compfile_.tcl) show='puts $diffFilePath(1)' ;;
    *) show='puts $::filePath(1)' ;;
  esac
  got=$(tcl_eval "out/$script" 'set firstFile 0; set numCouple 0' "$show" 2>&1)
  [ "$got" = "$odd" ] || fail "$script: path read back as '$got'"
  [ ! -e x ] || fail "$script: sourcing ran the path's command"
done

# Comparison and differences of two identical files and a third sharing one run.
fresh
"$TWINSCAN" "$MINI" files.txt -outDir out -silent -similarFiles -diff 50 >/dev/null 2>&1 ||
  fail "comparison run"
got=$(tcl_eval out/_compfile_.tcl '' 'foreach d $diff { puts -nonewline "[lrange $d 0 2];" }')
[ "$got" = "0 1 48;0 2 57;1 0 12;1 2 57;2 0 12;2 1 48;" ] || fail "comparison couples: $got"
# Two files of differences sourced one after the other: positions and couples go on.
cp out/filesDifferences.tcl first.tcl
got=$(tcl_eval out/filesDifferences.tcl 'set firstFile 0; set numCouple 0; source first.tcl' \
  'puts "$firstFile $numCouple $couple(3) $::filePath(5)"')
[ "$got" = "6 6 3 4 30 three.m" ] || fail "differences sourced twice: $got"

exit $((fails > 0))
