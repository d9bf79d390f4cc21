#!/usr/bin/env bash
# Real code: qa_java_scan -ctrl over the JDK 17 modules java.sql and java.logging (scripts/fetch-jdk-src.sh)
# writes one control-graph file per source file, each of the file's form: header, blocks that
# begin with ENTRY 1 and whose node lines all have their form and a known keyword, numbers once
# each, the end. Skipped (77) when the sources cannot be had.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
mrv_scratch work
zip=$("${MRV_SOURCE_DIR:?}/scripts/fetch-jdk-src.sh") || mrv_skip "the JDK 17 sources cannot be had"
command -v unzip >/dev/null || mrv_skip "unzip not available"
unzip -q "$zip" 'java.sql/*' 'java.logging/*' -d "$work/src" || { echo "cannot unzip $zip"; exit 1; }
"$scan" -a "$work/src" -d "$work/out" -ctrl -adt >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
files=$(find "$work/src" -name '*.java' | wc -l)
cgrs=$(find "$work/out" -maxdepth 1 -name '*.cgr' | wc -l)
[ "$cgrs" = "$files" ] || { echo "FAIL: $cgrs control-graph files for $files sources"; exit 1; }
blocks=0
for f in "$work/out"/*.cgr; do
  fault=$(awk '
    function bad(why) { print FILENAME ":" NR ": " why; exit }
    NR == 1 { if ($0 != "AUDIT CONTROL VERSION 1") bad("header"); next }
    NR <= 4 { if ($0 !~ /^(DATE|APPLICATION|MODULE) string "([^"]|"")*"$/) bad("header"); next }
    NR == 5 { if ($0 != "CTRL") bad("CTRL"); next }
    /^FUNCTION "([^"]|"")*" [0-9]+ [0-9]+$/ { if (open) bad("block left open"); open = 1; first = 1
      delete seen; next }
    /^END FUNCTION$/ { if (!open) bad("END FUNCTION alone"); open = 0; next }
    /^$/ { next }
    /^END CTRL$/ { if (open) bad("block left open"); ended = 1; next }
    {
      if (!open) bad("a line outside a block")
      if ($0 !~ /^[0-9]+ [A-Z]+ -?[0-9]+ "([^"]|"")*" -?[0-9]+$/) bad("node line: " $0)
      if ($2 !~ /^(STMT|ENTRY|IF|ELSE|ENDIF|SWITCH|CASE|ENDSWITCH|HANDLER|RAISE|CATCH|FINALLY|ENDHANDLER|FOR|DO|BREAK|CONTINUE|ENDFOR|ENDDO|EXIT|START|STOP|ERROR)$/)
        bad("keyword: " $0)
      if (first && ($1 != 1 || $2 != "ENTRY")) bad("not the entry: " $0)
      first = 0
      if ($1 == 0 || ($1 in seen)) bad("number: " $0)
      seen[$1] = 1
    }
    END { if (!ended) bad("no END CTRL") }' "$f")
  [ -z "$fault" ] || { echo "FAIL: $fault"; exit 1; }
  blocks=$((blocks + $(grep -c '^FUNCTION ' "$f")))
done
# Methods inside stretches the parser recovered from get no block; far fewer means lost files.
[ "$blocks" -gt 300 ] || { echo "FAIL: only $blocks method blocks"; exit 1; }
echo "qa_java_scan -ctrl: $files files, $blocks method blocks"
