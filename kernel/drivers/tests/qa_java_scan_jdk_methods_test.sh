#!/usr/bin/env bash
# Real code: the methods qa_java_scan lists for the top-level files of the JDK 17 package java.util
# (scripts/fetch-jdk-src.sh) against the count that javac's own parser gives for the same files
# (fixtures/java_counter), with the share printed. The sources use later forms (lambdas, diamonds,
# switch expressions, default methods) that a Java 5 parser refuses: each costs its statement or
# member, not its class, so nearly all methods are listed; the bound keeps the share from
# falling back. Skipped (77) without the sources or javac.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
command -v javac >/dev/null && command -v java >/dev/null || mrv_skip "javac not available"
mrv_scratch work
mrv_jdk_sources "$work/src" java.base/java/util
mkdir -p "$work/util" "$work/classes"
cp "$work/src/java.base/java/util/"*.java "$work/util/"
javac -d "$work/classes" "$(dirname "$0")/fixtures/java_counter/MethodCount.java" ||
  { echo "FAIL: the counter does not compile"; exit 1; }
javac_count=$(java -cp "$work/classes" MethodCount "$work/util/"*.java) ||
  { echo "FAIL: the counter failed"; exit 1; }
"$scan" -a "$work/util" -d "$work/out" -adt >"$work/log" 2>&1 || mrv_fail "scan: status $?"
listed=$(sed '1,/^DATA$/d' "$work/out/functions.dat" | wc -l)
share=$((100 * listed / javac_count))
echo "java.util: $listed of $javac_count methods javac finds ($share %)"
[ "$share" -ge 85 ] || mrv_fail "only $share % of the methods listed"
[ "$listed" -le "$javac_count" ] || mrv_fail "more methods listed than javac finds"
mrv_verdict
