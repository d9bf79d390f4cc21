#!/usr/bin/env bash
# Real code: in files of the JDK 17's java.util that the Java analyzer reads whole, the reference
# hooks name every method that has a body as the Java project does (qa_java_scan's class and
# signature, the methods of its control graphs), and probe no other. Skipped (77) without the
# sources.
source "$(dirname "$0")/common.sh"
mrv_jdk_sources "$WORK/src" java.base/java/util
files=(ArrayList BitSet HashMap Hashtable LinkedList Random StringTokenizer TreeMap UUID Vector)
mkdir -p "$WORK/util"
for f in "${files[@]}"; do cp "$WORK/src/java.base/java/util/$f.java" "$WORK/util/"; done
"$INSTALL/bin/qa_java_scan" -a "$WORK/util" -d "$WORK/out" -adt -ctrl >"$WORK/scan.log" 2>&1 ||
  fail "qa_java_scan: status $?"
(cd "$WORK/util" && MRV_UTIL=$INSTALL/util "$INSTALL/bin/mvprobe" "${files[@]/%/.java}" -lang Java \
  -o "$WORK/inst" -suffix '""' -batch) >"$WORK/probe.log" 2>&1 || fail "mvprobe: status $?"
total=0
for f in "${files[@]}"; do
  # The methods with a control graph (by their place), named by their row of the function table.
  want=$(awk -F'\t' -v module="$f.java" '
    FNR == 1 { file++ }
    file == 1 && /^FUNCTION / { n = split($0, w, " "); at[w[n - 1] " " w[n]] = 1 }
    file == 2 && data {
      gsub(/"/, "")
      mine = $1 == module || substr($1, length($1) - length(module)) == "/" module
      if (mine && (($4 " " $5) in at)) print $7 "." $8
    }
    file == 2 && /^DATA$/ { data = 1 }' "$WORK/out/$f.java.cgr" "$WORK/out/functions.dat" | sort)
  got=$(grep -o 'kvt\.KvtTrace\.entry("[^"]*"' "$WORK/inst/$f.java" | sed 's/^[^"]*"//; s/"$//' | sort)
  [ -n "$want" ] && [ "$got" = "$want" ] ||
    fail "$f.java: $(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | head -5 | tr '\n' ' ')"
  total=$((total + $(echo "$want" | wc -l)))
done
echo "${#files[@]} files of java.util: $total methods named alike"
exit $((fails > 0))
