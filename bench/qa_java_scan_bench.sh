#!/usr/bin/env bash
# Benchmark: qa_java_scan with every metric and rule over the files of the JDK 17 module java.xml
# that the Java parser reads without an error tree (as bench/java_parse.sh keeps them), timed
# beside javac -proc:none on the same files in the same run (paired runs, medians); prints the
# ratio and the peak memory of each.
#   bench/qa_java_scan_bench.sh <Release build dir configured with -DMRV_BENCH=ON>
# The sources come from scripts/fetch-jdk-src.sh; skipped when they cannot be had. ROUNDS sets
# the number of paired rounds (5). Target: at most javac's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
scan=$build/bin/qa_java_scan
parse=$build/bench/mrv_java_parse_bench
[ -x "$scan" ] && [ -x "$parse" ] ||
  { echo "no bin/qa_java_scan or bench/mrv_java_parse_bench in $build (-DMRV_BENCH=ON)"; exit 2; }
command -v javac >/dev/null || { echo "SKIP: javac not available"; exit 0; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_work

zip=$("$here/../scripts/fetch-jdk-src.sh") || { echo "SKIP: the JDK 17 sources cannot be had"; exit 0; }
unzip -q "$zip" 'java.xml/*' -d "$work/src" || { echo "cannot unzip $zip"; exit 1; }
# The module's own sources, without its declaration: javac reads them as a patch of java.xml.
find "$work/src/java.xml" -name '*.java' ! -name module-info.java | sort >"$work/all"
"$parse" --clean "$work/all" >"$work/kept" || { echo "the parser failed"; exit 1; }
# The same files as the application's list (paths relative to its folder, all to be parsed).
{
  printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n'
  sed "s#^$work/src/##; s#.*#\"&\"\t1#" "$work/kept"
} >"$work/list.tab"
echo "qa_java_scan -adt -rc on $(wc -l <"$work/kept") of the $(wc -l <"$work/all") files of java.xml"
paired_measure "$work/times" "${ROUNDS:-5}" \
  javac -- javac -proc:none -nowarn -implicit:none \
  --patch-module "java.xml=$work/src/java.xml" -d "$work/classes" "@$work/kept" \
  --- qa_java_scan -- "$scan" -a "$work/src" -d "$work/out" -adt -rc -l "$work/list.tab" || exit 1
paired_line "$work/times" javac -
paired_line "$work/times" qa_java_scan 1
