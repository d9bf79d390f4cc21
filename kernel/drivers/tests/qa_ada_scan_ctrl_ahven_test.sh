#!/usr/bin/env bash
# Real code: qa_ada_scan -ctrl -mcdc over the sources of the Ahven unit-test library (Debian
# libahven11-dev) writes one control-graph file per source file, each of the file's form: header,
# blocks that begin with ENTRY 1, node lines of a known keyword numbered once each, jumps to nodes
# of their block, then the MC/DC section with the same blocks and decision lines of their form.
# Skipped (77) without the sources.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_ada_scan
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || mrv_skip "libahven11-dev is not installed"
mrv_scratch work
cp -r "$src" "$work/src"
"$scan" -a "$work/src" -d "$work/out" -ctrl -mcdc -adt >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
files=$(find "$work/src" -name '*.ad[sb]' | wc -l)
cgrs=$(find "$work/out" -maxdepth 1 -name '*.cgr' | wc -l)
[ "$cgrs" = "$files" ] || { echo "FAIL: $cgrs control-graph files for $files sources"; exit 1; }
blocks=0
decisions=0
for f in "$work/out"/*.cgr; do
  fault=$(awk '
    function bad(why) { print FILENAME ":" NR ": " why; exit }
    NR == 1 { if ($0 != "AUDIT CONTROL VERSION 1") bad("header"); next }
    NR <= 4 { if ($0 !~ /^(DATE|APPLICATION|MODULE) string "([^"]|"")*"$/) bad("header"); next }
    NR == 5 { if ($0 != "CTRL") bad("CTRL"); next }
    /^FUNCTION "([^"]|"")*" [0-9]+ [0-9]+$/ { if (open) bad("block left open"); open = 1; first = 1
      if (mcdc) { if ($0 != names[++again]) bad("not the block of CTRL: " $0) } else names[++count] = $0
      delete seen; delete jumps; next }
    /^END FUNCTION$/ { if (!open) bad("END FUNCTION alone"); open = 0
      for (j in jumps) if (!(j in seen)) bad("a jump to no node: " j); next }
    /^$/ { next }
    /^END CTRL$/ { if (open || mcdc) bad("END CTRL"); ended = NR; next }
    /^MCDC$/ { if (!ended || NR != ended + 3 || mcdc) bad("MCDC"); mcdc = 1; next }
    /^END MCDC$/ { if (open || !mcdc) bad("END MCDC"); done = 1; next }
    mcdc {
      if (!open) bad("a line outside a block")
      if ($0 !~ /^[0-9]+ MCDC [0-9]+ "[0-9]+:[0-9]+:([^"]|"")*" [0-9]+$/) bad("decision: " $0)
      if ($1 != $3 || $1 != ++decided[again]) bad("decision number: " $0)
      next
    }
    {
      if (!open) bad("a line outside a block")
      if ($0 !~ /^[0-9]+ [A-Z]+ -?[0-9]+ "([^"]|"")*" -?[0-9]+$/) bad("node line: " $0)
      if ($2 !~ /^(STMT|ENTRY|IF|ELSIF|ELSE|ENDIF|SWITCH|CASE|ENDSWITCH|ACCEPT|HANDLER|RAISE|CATCH|ENDHANDLER|FOR|BREAK|ENDFOR|BRANCH|EXIT|ERROR)$/)
        bad("keyword: " $0)
      if (first && ($1 != 1 || $2 != "ENTRY")) bad("not the entry: " $0)
      first = 0
      if ($1 == 0 || ($1 in seen)) bad("number: " $0)
      seen[$1] = 1
      if ($2 ~ /^(RAISE|BREAK|BRANCH)$/ && $3 != 0) jumps[$3] = 1
    }
    END { if (!done || again != count) bad("no END MCDC or blocks missing") }' "$f")
  [ -z "$fault" ] || { echo "FAIL: $fault"; exit 1; }
  blocks=$((blocks + $(sed '/^END CTRL$/q' "$f" | grep -c '^FUNCTION ')))
  decisions=$((decisions + $(grep -c '^[0-9]* MCDC ' "$f")))
done
[ "$blocks" -gt 100 ] || { echo "FAIL: only $blocks unit blocks"; exit 1; }
[ "$decisions" -gt 10 ] || { echo "FAIL: only $decisions decisions"; exit 1; }
echo "qa_ada_scan -ctrl -mcdc: $files files, $blocks unit blocks, $decisions decisions"
