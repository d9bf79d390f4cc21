#!/usr/bin/env bash
# Real code: qa_java_scan with every metric and rule over the JDK 17 modules java.sql and
# java.logging (scripts/fetch-jdk-src.sh) ends 0 with a signature row for every method the
# parser reports (a signature each). Skipped (77) when the sources cannot be had.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
mrv_scratch work
mrv_jdk_sources "$work/src" java.sql java.logging
"$scan" -a "$work/src" -d "$work/out" -adt -rc >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
files=$(find "$work/src" -name '*.java' | wc -l)
# The class graphs' pass parses each file before the metrics' pass parses it again.
parsed=$(grep '^Parsing: ' "$work/stdout" | sort -u | wc -l)
[ "$parsed" = "$files" ] || { echo "FAIL: $parsed of $files files parsed"; exit 1; }
rows=$(awk -F'\t' '/^COLUMNS / { names = NR + 1 } NR == names { for (i = 1; i <= NF; i++)
  if ($i == "methsig") at = i } data { print $at } /^DATA$/ { data = 1 }' "$work/out/functions.dat")
count=$(printf '%s\n' "$rows" | wc -l)
# Every row a signature: a name, its parameter types, the brackets of its result.
bad=$(printf '%s\n' "$rows" | grep -Ecv '^"[A-Za-z_$][A-Za-z0-9_$]*\([][A-Za-z0-9_$.,]*\)(\[\])*"$')
# Methods inside stretches the parser recovered from are not reported; a run that lost whole
# modules or files would fall far below this.
[ "$count" -gt 500 ] || { echo "FAIL: only $count method rows"; exit 1; }
[ "$bad" = 0 ] || { echo "FAIL: $bad rows are not signatures:"; printf '%s\n' "$rows" |
  grep -Ev '^"[A-Za-z_$][A-Za-z0-9_$]*\([][A-Za-z0-9_$.,]*\)(\[\])*"$' | head; exit 1; }
echo "qa_java_scan: $files files, $count method rows"
