#!/usr/bin/env bash
# Benchmark: the kernel's Java parser (JAVA_Parse) over the files of the JDK 17 module java.xml
# that it parses without an error tree, timed beside javac stopped after parsing on the same
# files in the same run (paired runs, medians); prints the ratio and the parser's peak memory.
#   bench/java_parse.sh <Release build dir configured with -DMRV_BENCH=ON>
# The sources come from scripts/fetch-jdk-src.sh (MRV_JDK_SRC_ZIP, an installed or fetched
# openjdk-17-source); skipped when they cannot be had. ROUNDS sets the number
# of paired rounds (5). Target: at most half javac's time.
set -u
build=$(cd "${1:?usage: $0 <Release build dir>}" && pwd) || exit 2
parse=$build/bench/mrv_java_parse_bench
[ -x "$parse" ] || { echo "no bench/mrv_java_parse_bench in $build (configure with -DMRV_BENCH=ON)"; exit 2; }
command -v javac >/dev/null || { echo "SKIP: javac not available"; exit 0; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib/setup.sh
. "$here/lib/setup.sh"
bench_work

zip=$("$here/../scripts/fetch-jdk-src.sh") || { echo "SKIP: the JDK 17 sources cannot be had"; exit 0; }
unzip -q "$zip" 'java.xml/*' -d "$work/src" || { echo "cannot unzip $zip"; exit 1; }
find "$work/src/java.xml" -name '*.java' | sort >"$work/all"
"$parse" --clean "$work/all" >"$work/kept" || { echo "the parser failed"; exit 1; }
echo "JAVA_Parse on $(wc -l <"$work/kept") of the $(wc -l <"$work/all") files of java.xml"
paired_measure "$work/times" "${ROUNDS:-5}" \
  javac -- javac -proc:none -XDshould-stop.ifNoError=PARSE -d "$work/out" "@$work/kept" \
  --- libsyn_java -- "$parse" "$work/kept" || exit 1
paired_line "$work/times" javac -
paired_line "$work/times" libsyn_java 0.5
