#!/usr/bin/env bash
# Real code: qa_ada_probe over the sources of the Ahven unit-test library (Debian
# libahven11-dev) ends 0, writes an instrumented copy of every file, and every copy compiles
# beside the probe package with gcc -c -gnatc -gnat95. Skipped (77) without Ahven or GNAT.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
probe=${MRV_INSTALL_DIR:?}/bin/qa_ada_probe
src=/usr/share/ada/adainclude/ahven
[ -d "$src" ] || mrv_skip "libahven11-dev is not installed"
command -v gnatmake >/dev/null || mrv_skip "GNAT is not installed"
mrv_scratch work
cp -r "$src" "$work/app"
mkdir "$work/data" "$work/target"
"$probe" -a "$work/app" -d "$work/data" -t "$work/target" -sep >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: status $?"; tail -20 "$work/stderr"; exit 1; }
files=$(find "$work/app" -name '*.ad[sb]' | wc -l)
written=$(find "$work/target" -name '*.ad[sb]' ! -name 'audit_instrum.ad?' | wc -l)
[ "$written" = "$files" ] || { echo "FAIL: $written instrumented files of $files"; exit 1; }
cd "$work/target" || exit 1
fails=0
for f in *.ad[sb]; do
  gcc -c -gnatc -gnat95 "$f" >"$work/gnat.log" 2>&1 || { echo "FAIL: $f"; head -5 "$work/gnat.log"; fails=$((fails + 1)); }
done
[ "$fails" = 0 ] && echo "qa_ada_probe over Ahven: $files files instrumented, all compile"
exit "$fails"
