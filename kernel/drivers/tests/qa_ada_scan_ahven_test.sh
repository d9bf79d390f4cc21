#!/usr/bin/env bash
# Real code: qa_ada_scan over the sources of the Ahven unit-test library (Debian
# libahven11-dev) ends 0 with an identification row for every unit and the three views, whose
# links all name nodes of their graph. Skipped (77) without them.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || mrv_skip "libahven11-dev is not installed"
mrv_scratch work
cp -r "$src" "$work/src"
"$scan" -a "$work/src" -d "$work/out" -adt >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; tail -5 "$work/out/audit.log"; exit 1; }
files=$(find "$work/src" -name '*.ad[sb]' | wc -l)
# The contexts' pass and the module pass each parse a module (no list file, no cache).
parsed=$(grep '^Parsing: ' "$work/stdout" | sort -u | wc -l)
[ "$parsed" = "$files" ] || { echo "FAIL: $parsed of $files files parsed"; exit 1; }
rows=$(sed '1,/^DATA$/d' "$work/out/functions.dat")
count=$(printf '%s\n' "$rows" | wc -l)
modules=$(sed '1,/^DATA$/d' "$work/out/module.dat" | wc -l)
[ "$modules" = "$files" ] || { echo "FAIL: $modules module rows for $files files"; exit 1; }
# Every unit row: its module, an upper-case name, a kind, its place, its signature, then the
# values of the other metrics (counts, and the Halstead measures' decimals).
bad=$(printf '%s\n' "$rows" |
  grep -Ecv '^"[^"]+"	"[A-Z0-9_."]+"	"(pack|proc|func|task|gen|prot)_[a-z]+"	[0-9]+	[0-9]+	[0-9]+	"[A-Z0-9_.]+( \([A-Z0-9_., ]*\))?( RETURN [A-Z0-9_.]+)?"(	[0-9.]+)*$')
[ "$count" -gt 100 ] || { echo "FAIL: only $count unit rows"; exit 1; }
[ "$bad" = 0 ] || { echo "FAIL: $bad rows are not unit rows:"; printf '%s\n' "$rows" | head; exit 1; }
# The views: entities of every module, and graphs whose every link names a node of the graph.
entities=$(sed '1,/^DATA$/d' "$work/out/browser.dat" | wc -l)
[ "$entities" -gt "$count" ] || { echo "FAIL: $entities browser rows"; exit 1; }
for graph in functions.graph units.graph; do
  [ -f "$work/out/$graph" ] || { echo "FAIL: no $graph"; exit 1; }
  dangling=$(sed '1,/^DATA$/d' "$work/out/$graph" |
    awk -F'\t' '{ node[$1] = 1; to[NR] = $NF } END { for (i in to) if (to[i] != 0 && !(to[i] in node)) n++; print n + 0 }')
  [ "$dangling" = 0 ] || { echo "FAIL: $dangling links of $graph name no node"; exit 1; }
done
calls=$(sed '1,/^DATA$/d' "$work/out/functions.graph" | awk -F'\t' '$7 != 0' | wc -l)
[ "$calls" -gt 100 ] || { echo "FAIL: only $calls calls in functions.graph"; exit 1; }
echo "qa_ada_scan: $files files, $count unit rows, $entities entities, $calls calls"
