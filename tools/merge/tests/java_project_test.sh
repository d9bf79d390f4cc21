#!/usr/bin/env bash
# A Java project's coverage end to end: mvbuild analyses the project and, with the module "test",
# instruments its sources; the copy, compiled with the probe run time, runs; mvmerge merges its
# trace against the project without a message, each method's DDP counts those of the trace.
source "$(dirname "$0")/common.sh"
command -v javac >/dev/null && command -v java >/dev/null || mrv_skip "no JDK"
source "${MRV_SOURCE_DIR:?}/results/make/tests/project_file.sh"

P=$WORK/shop
mkdir -p "$P/src/shop"
cp "$DATA/java/shop/Till.java" "$P/src/shop/"
mvbuild_project_file "$P/shop.wkp" "DATA_DIR data
LANGUAGE java
MODULES audit rule test
TEST_DIR inst" src/shop/Till.java
"$INSTALL/bin/mvbuild" "$P/shop.wkp" >"$WORK/build.out" 2>&1 || mrv_fail "mvbuild: $(tail -5 "$WORK/build.out")"
grep -qxF 'prop 1 0 "@MRV:STATE_test" "ok"' "$P/shop.wkp" || mrv_fail "STATE_test: $(grep STATE "$P/shop.wkp")"
[ -f "$P/inst/Till.java" ] || { mrv_fail "no instrumented copy"; mrv_verdict; }
# The test module's archive, where the loading asks for it: the methods are the analyzer's.
[ "$(head -1 "$P/data/Till.sta" 2>/dev/null)" = "<archive V3.0>" ] &&
  [ "$(tail -3 "$P/data/Till.sta")" = "$(printf '*CM*\nCURRENT_VERSION\n*FI*')" ] ||
  mrv_fail "the static results archive: $(cat "$P/data/Till.sta" 2>&1)"
[ -z "$(ls "$P/data" | grep '\.part$')" ] || mrv_fail "a partial archive is left"

javac -d "$P/orig" "$P/src/shop/Till.java" &&
  javac -d "$P/classes" "$INSTALL/util/probe/kvt/KvtTrace.java" "$P/inst/Till.java" ||
  { mrv_fail "javac"; mrv_verdict; }
java -cp "$P/orig" shop.Till >"$WORK/orig.out"
KVTTMP=$P/run.trc java -cp "$P/classes" shop.Till >"$WORK/inst.out"
cmp -s "$WORK/orig.out" "$WORK/inst.out" || mrv_fail "the instrumented program's output differs"

echo run.trc >"$P/runs.lst"
(cd "$P" && "$INSTALL/bin/mvmerge" shop.wkp -dyn runs.lst out.dyn) >"$WORK/merge.out" 2>"$WORK/merge.err" ||
  mrv_fail "mvmerge: status $?"
# Java methods are dated by their analysis, traces by their sources: dates never agree.
grep -v '^WARNING: Date mismatch for component ' "$WORK/merge.err" >"$WORK/merge.msgs"
[ -s "$WORK/merge.msgs" ] && mrv_fail "mvmerge's messages: $(head -5 "$WORK/merge.msgs")"

# name number, and number counts, from the archive's NM and CC sections.
sed -n '/^\.NM\.$/,/^\.CC\.$/p' "$P/out.dyn" | sed '1d;$d' | awk '{ print $1, $2 }' >"$WORK/nm"
sed -n '/^\.CC\.$/,/^\.SC\.$/p' "$P/out.dyn" | sed '1d;$d' >"$WORK/cc"
got=$(awk 'NR == FNR { n[$1] = $2; next } { k = $1; $1 = ""; print n[k] $0 }' "$WORK/nm" "$WORK/cc" | sort)
# The DDPs of each method as the trace reached them (names read back through its entries).
want=$(awk 'BEGIN { n["V"] = 1; n["A"] = 2; n["1"] = 2; n["X"] = 2 }
  left == 0 { tag = $0; left = n[tag]; k = 0; next }
  { ++k; --left
    if (tag == "V") next
    if (tag == "A") { if (k == 1) num = $0; else e[num] = $0; next }
    if (k == 1) { c = ($0 in e) ? e[$0] : $0; if (tag == "1") hit[c, 1]++ }
    if (k == 2 && tag == "X") { hit[c, $0]++; if ($0 > top[c]) top[c] = $0 }
    if (!(c in top)) top[c] = 1 }
  END { for (c in top) { line = c; for (d = 1; d <= top[c]; d++) line = line " " (hit[c, d] + 0); print line } }' \
  "$P/run.trc" | sed 's/(/%28/g; s/)/%29/g' | sort)
[ "$got" = "$want" ] || mrv_fail "the merged counts differ from the trace's:
$got
against
$want"
# Every method that ran, by the project's name, its DDPs numbered as its graph has them: price's
# for-each and turns' do loop left once (2) after two and after two more turns (3), settle's if
# taken once each way (2 and 3); parse's try block, which takes no DDP, its if (2 and 3), its
# catch (4) and its last if (5 and 6), each reached; odd's do loop numbered at its do, left once
# (2) after three more turns (3), before its body's if (4 and 5).
expected='shop.Till.Line.price%28List,int[]%29 1 1 2
shop.Till.add%28String%29 1
shop.Till.add%28int%29 2
shop.Till.main%28String[]%29 1
shop.Till.odd%28int%29 1 1 3 2 2
shop.Till.parse%28String%29 4 1 3 1 2 1
shop.Till.settle%28int%29 2 1 1
shop.Till.turns%28int%29 1 1 2'
[ "$got" = "$expected" ] || mrv_fail "figures:
$got"
mrv_verdict
