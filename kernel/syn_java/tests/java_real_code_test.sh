#!/usr/bin/env bash
# Real code check: JAVA_Parse over the modules java.xml, java.desktop, java.sql and java.logging of
# the JDK 17 sources (scripts/fetch-jdk-src.sh), through the case JavaRealCode of the test program
# named as the argument, which also prints each file it keeps and parses the text again. Then,
# when a JDK 17 javac is found, java.sql, java.logging and java.xml are compiled with the printed
# text in place of each file printed. Skipped (77) when the sources cannot be had.
#   java_real_code_test.sh <syn_java_tests>
set -u
tests=${1:?usage: $0 <syn_java_tests>}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
zip=$("${MRV_SOURCE_DIR:?}/scripts/fetch-jdk-src.sh") || mrv_skip "the JDK 17 sources cannot be had"
command -v unzip >/dev/null || mrv_skip "unzip not available"
unzip -q "$zip" 'java.xml/*' 'java.desktop/*' 'java.sql/*' 'java.logging/*' -d "$work/src" ||
  { echo "cannot unzip $zip"; exit 1; }
MRV_JAVA_SOURCES=$work/src MRV_JAVA_PRINTED=$work/printed "$tests" --gtest_brief=1 \
  --gtest_filter='JavaRealCode.*' || exit 1

# The compiler of the sources' own release: the printed text must still be the same Java.
javac=
for c in /usr/lib/jvm/java-17-openjdk*/bin/javac "$(command -v javac 2>/dev/null)"; do
  [[ -x $c ]] && "$c" -version 2>&1 | grep -q '^javac 17\.' && { javac=$c; break; }
done
if [[ -z $javac ]]; then
  echo "no javac of release 17: the printed modules are not compiled"
  exit 0
fi
for module in java.sql java.logging java.xml; do
  [[ -d $work/printed/$module ]] || { echo "$module: nothing printed"; exit 1; }
  cp -r "$work/src/$module" "$work/compiled-$module"
  cp -r "$work/printed/$module/." "$work/compiled-$module/"
  mkdir -p "$work/classes-$module"
  (cd "$work/compiled-$module" &&
    find . -name '*.java' ! -name module-info.java >"$work/files-$module" &&
    "$javac" -proc:none -nowarn -Xmaxerrs 20 -d "$work/classes-$module" \
      --patch-module "$module=." @"$work/files-$module" >"$work/javac-$module.log" 2>&1) ||
    { echo "$module: javac refuses the printed text"; head -40 "$work/javac-$module.log"; exit 1; }
  echo "$module: $(find "$work/printed/$module" -name '*.java' | wc -l) printed files compiled"
done
