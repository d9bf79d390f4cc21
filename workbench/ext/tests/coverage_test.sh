#!/usr/bin/env bash
# Coverage reaches the workbench's pages: the sample sources in a C project with the module "test"
# are built by the installation's build (instrumented copies for condition coverage beside the
# archives), the copies are compiled with the probe run time and run, the run's trace merged into
# a dynamic results file of the project, and a function's property sheet in the bench workbench
# shows the run's DDP and MC/DC figures.
set -euo pipefail
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
command -v gcc > /dev/null || mrv_skip "no gcc"
mrv_scratch work
cp "$MRV_SOURCE_DIR"/examples/*.c "$MRV_SOURCE_DIR"/examples/*.h "$work/"
{
  echo 'MORVANE PROJECT FILE 1'
  echo "project \"$work/cov.wkp\""
  number=2
  for file in main.c rpn.c shapes.c text.c legacy.c; do
    echo "fileref $number 0 0 0 \"$work/$file\" \"\""
    number=$((number + 1))
  done
  echo 'prop 1 0 "@MRV:MODULES" "audit" "test"'
  echo 'prop 1 0 "@MRV:LANGUAGE" "c"'
  echo 'prop 1 0 "@MRV:DIALECT" "gnu"'
  echo 'prop 1 0 "@MRV:DATA_DIR" "data"'
} > "$work/cov.wkp"
fail() { echo "$1"; [ -f "$work/out.txt" ] && cat "$work/out.txt"; exit 1; }

"$MRV_INSTALL_DIR/bin/mvbuild" "$work/cov.wkp" > "$work/build.txt" 2>&1 || fail "build: $(cat "$work/build.txt")"
grep -qx 'prop 1 0 "@MRV:STATE_test" "ok"' "$work/cov.wkp" || fail "no test state: $(cat "$work/cov.wkp")"
probe="$MRV_INSTALL_DIR/util/probe"
for stem in main rpn shapes text legacy; do
  [ -f "$work/data/$stem.inst.c" ] || fail "no instrumented copy of $stem.c"
done
gcc -w -DKVT_TRACE -I"$probe" -o "$work/inst" "$work"/data/*.inst.c "$probe/kvt_probe.c" \
  "$probe/kvt_trace.c" 2> "$work/gcc.txt" || fail "gcc: $(cat "$work/gcc.txt")"
(cd "$work" && KVTTMP="$work/run.trc" ./inst > /dev/null)
echo "$work/run.trc" > "$work/traces.lst"
"$MRV_INSTALL_DIR/bin/mvmerge" "$work/cov.wkp" -dyn "$work/traces.lst" "$work/run.dyn" \
  > "$work/merge.txt" 2>&1 || fail "mvmerge: $(cat "$work/merge.txt")"
# The dynamic results file joins the project as the coverage checker adds it.
sed -i "2a fileref 20 0 0 0 \"$work/run.dyn\" \"\"" "$work/cov.wkp"

cat > "$work/cov.scn" <<'SCN'
open cov.wkp
tcl "proc comp {name} { foreach r $::applications { foreach p [tclapi::assoc $r project] { foreach c [tclapi::assoc $p component] { if {[tclapi::get $c name] eq $name} { return $c } } } }; error \"no component $name\" }"
select "tcl:comp rpn_eval"
properties
page 1
page 2
page 3
cancel
SCN
status=0
"$MRV_INSTALL_DIR/bin/benchhost" --extension "$MRV_INSTALL_DIR/lib/libmvplugin.so" \
  --transcript "$work/out.txt" "$work/cov.scn" > /dev/null || status=$?
[ "$status" = 0 ] || fail "status $status"

# The function's pages: general, DDP, MC/DC and the tests' lists.
for line in '  page 1 208 "DDP"' '  page 2 209 "MCDC"' '  page 3 210 "Tests'"'"' DDPs"'; do
  grep -qF -- "$line" "$work/out.txt" || fail "no \"$line\""
done
# A figure of the run: a number shown in a box of the page.
figure() { sed -n "s/^    edit box $1 \"\\([^\"]*\\)\".*/\\1/p" "$work/out.txt" | head -1; }
coverage=$(figure 1089)
executed=$(figure 1091)
static=$(figure 1090)
vectors=$(figure 1093)
[[ "$coverage" =~ ^[0-9]+\.[0-9]{2}\ %$ ]] || fail "DDP coverage \"$coverage\""
[ "$coverage" != "0.00 %" ] || fail "the run's coverage did not reach the DDP page"
[ "$executed" -gt 0 ] && [ "$executed" -le "$static" ] || fail "executed $executed of $static DDPs"
[ "$vectors" -gt 0 ] || fail "no MC/DC vectors: \"$vectors\""
mcdc=$(figure 1092)
hit=$(figure 1094)
[ "$mcdc" != "0.00 %" ] && [ "$hit" -gt 0 ] && [ "$hit" -le "$vectors" ] ||
  fail "MC/DC $mcdc, $hit of $vectors vectors"
# The one test brought all of it: its improvement and coverage are the function's coverage.
printf -v row '%6.2f %% / %6.2f %% - ' "${coverage% %}" "${coverage% %}"
grep -F 'edit box 1095 "' "$work/out.txt" | grep -qF "\n$row" || fail "tests' DDPs: no \"$row\""
echo ok
