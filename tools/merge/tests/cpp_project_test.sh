#!/usr/bin/env bash
# A C++ project's coverage end to end: mvbuild analyses the project and, with the module "test",
# instruments its sources and headers; the copy, compiled with the probe run time, runs; mvmerge
# merges its trace against the project without a message, each function's DDP counts those of
# the trace under the name the analyzer gives it.
source "$(dirname "$0")/common.sh"
command -v gcc >/dev/null && command -v g++ >/dev/null || mrv_skip "no gcc"
source "${MRV_SOURCE_DIR:?}/results/make/tests/project_file.sh"

P=$WORK/till
mkdir -p "$P/src"
cp "$DATA/cpp/till/till.h" "$DATA/cpp/till/till.cpp" "$P/src/"
mvbuild_project_file "$P/till.wkp" "DATA_DIR data
LANGUAGE cpp
MODULES audit rule test
TEST_DIR inst" src/till.h src/till.cpp
"$INSTALL/bin/mvbuild" "$P/till.wkp" >"$WORK/build.out" 2>&1 || mrv_fail "mvbuild: $(tail -5 "$WORK/build.out")"
grep -qxF 'prop 1 0 "@MRV:STATE_test" "ok"' "$P/till.wkp" || mrv_fail "STATE_test: $(grep STATE "$P/till.wkp")"
[ -f "$P/inst/till.cpp" ] && [ -f "$P/inst/till.h" ] || { mrv_fail "no instrumented copies"; mrv_verdict; }
# The test module's archive, where the loading asks for it: the functions are the analyzer's.
[ "$(head -5 "$P/data/till.sta" 2>/dev/null | tr '\n' ' ')" = "<archive V3.0> *NA* SOURCE .EF. LANG/C++ " ] &&
  [ "$(tail -3 "$P/data/till.sta")" = "$(printf '*CM*\nCURRENT_VERSION\n*FI*')" ] ||
  mrv_fail "the static results archive: $(cat "$P/data/till.sta" 2>&1)"
[ -z "$(ls "$P/data" | grep '\.part$')" ] || mrv_fail "a partial archive is left"

# The copy's quoted include finds the instrumented header beside it.
gcc -c -o "$WORK/kvt_trace.o" "$INSTALL/util/probe/kvt_trace.c" &&
  g++ -o "$WORK/orig" "$P/src/till.cpp" &&
  g++ -I"$INSTALL/util/probe" -o "$WORK/inst" "$P/inst/till.cpp" "$WORK/kvt_trace.o" ||
  { mrv_fail "the build of the program"; mrv_verdict; }
"$WORK/orig" >"$WORK/orig.out"
KVTTMP=$P/run.trc "$WORK/inst" >"$WORK/inst.out"
cmp -s "$WORK/orig.out" "$WORK/inst.out" || mrv_fail "the instrumented program's output differs"

echo run.trc >"$P/runs.lst"
(cd "$P" && "$INSTALL/bin/mvmerge" till.wkp -dyn runs.lst out.dyn) >"$WORK/merge.out" 2>"$WORK/merge.err" ||
  mrv_fail "mvmerge: status $?"
# Functions are dated by their analysis, traces by their sources: dates never agree.
grep -v '^WARNING: Date mismatch for component ' "$WORK/merge.err" >"$WORK/merge.msgs"
[ -s "$WORK/merge.msgs" ] && mrv_fail "mvmerge's messages: $(head -5 "$WORK/merge.msgs")"

# name, then counts, from the archive's NM and CC sections (a name may hold blanks and escapes).
sed -n '/^\.NM\.$/,/^\.CC\.$/p' "$P/out.dyn" | sed '1d;$d' |
  awk '{ n = $1; d = $NF; print n "\t" substr($0, length(n) + 2, length($0) - length(n) - length(d) - 2) }' |
  sed 's/%20/ /g; s/%28/(/g; s/%29/)/g' >"$WORK/nm"
sed -n '/^\.CC\.$/,/^\.SC\.$/p' "$P/out.dyn" | sed '1d;$d' >"$WORK/cc"
got=$(awk -F'\t' 'NR == FNR { n[$1] = $2; next } { split($0, w, " "); k = w[1]; sub(/^[^ ]* /, ""); print n[k] "|" $0 }' \
  "$WORK/nm" "$WORK/cc" | sort)
# The DDPs of each function as the trace reached them (names read back through its entries).
want=$(awk 'BEGIN { n["V"] = 1; n["A"] = 2; n["1"] = 2; n["X"] = 2 }
  left == 0 { tag = $0; left = n[tag]; k = 0; next }
  { ++k; --left
    if (tag == "V") next
    if (tag == "A") { if (k == 1) num = $0; else e[num] = $0; next }
    if (k == 1) { c = ($0 in e) ? e[$0] : $0; if (tag == "1") hit[c, 1]++ }
    if (k == 2 && tag == "X") { hit[c, $0]++; if ($0 > top[c]) top[c] = $0 }
    if (!(c in top)) top[c] = 1 }
  END { for (c in top) { line = c "|"; for (d = 1; d <= top[c]; d++) line = line (d > 1 ? " " : "") (hit[c, d] + 0); print line } }' \
  "$P/run.trc" | sort)
[ "$got" = "$want" ] || mrv_fail "the merged counts differ from the trace's:
$got
against
$want"
# Every function that ran, by the project's name: the for loop of Add left once per call (2)
# after three turns (3), its if taken twice and once (4 and 5); Round's if taken; settle's
# first case group; a static function named after its source's path; Parse's try block, which
# takes no DDP, its if (2 and 3), its catch (4) and its last if (5 and 6), each reached; Odd's do
# loop numbered at its do, left once (2) after three more turns (3), before its body's if (4 and
# 5).
expected=$(sort <<EOF
main ()|1
Odd (int)|1 1 3 2 2
Parse (int)|3 1 2 1 2 1
shop::Round (int, unsignedint)|1 1
shop::Till::Add (const char*, int)|2 2 3 2 1
shop::Till::Add (int)|4
shop::Till::Till ()|2
shop::Till::Total () const |2
shop::Till::operator == (const Till&) const |1
shop::Till::~Till ()|2
$P/src/till.cpp/settle (Till&, int)|1 1
EOF
)
[ "$got" = "$expected" ] || mrv_fail "figures:
$got"
mrv_verdict
