#!/usr/bin/env bash
# Real code check: JAVA_Parse over the modules java.xml, java.desktop, java.sql and java.logging of
# the JDK 17 sources (scripts/fetch-jdk-src.sh), through the case JavaRealCode of the test program
# named as the argument. Skipped (77) when the sources cannot be had.
#   java_real_code_test.sh <syn_java_tests>
set -u
tests=${1:?usage: $0 <syn_java_tests>}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch work
zip=$("${MRV_SOURCE_DIR:?}/scripts/fetch-jdk-src.sh") || mrv_skip "the JDK 17 sources cannot be had"
command -v unzip >/dev/null || mrv_skip "unzip not available"
unzip -q "$zip" 'java.xml/*' 'java.desktop/*' 'java.sql/*' 'java.logging/*' -d "$work/src" ||
  { echo "cannot unzip $zip"; exit 1; }
MRV_JAVA_SOURCES=$work/src "$tests" --gtest_brief=1 --gtest_filter='JavaRealCode.*'
