#!/usr/bin/env bash
# qa_ada_probe end to end: command lines and their exit statuses, the probe package's files, and
# (where GNAT is installed) an instrumented application built and run, whose coverage lines name
# the units as the coverage loader finds them.
set -u
install=${MRV_INSTALL_DIR:?}
probe=$install/bin/qa_ada_probe
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

app=$work/app
cp -r "${MRV_SOURCE_DIR:?}/kernel/qa_ada/tests/data/cover" "$app"
mkdir -p "$work/data" "$work/twice/a" "$work/twice/b" "$work/inapp"
# A folder that cannot be written, for root as well.
ro=/proc
if [ "$(id -u)" != 0 ]; then
  ro=$work/ro
  mkdir "$ro" && chmod a-w "$ro"
fi
cp "$fixtures/ada_app/a/u.adb" "$work/twice/a/u.adb"
cp "$fixtures/ada_app/b/u.adb" "$work/twice/b/u.adb"
cp "$app/calc.adb" "$work/inapp/calc.adb"
tpl=$install/data/audit_ada/instrument.ada

# --- command lines: expected status, the message expected on the console ("-" none), then the
# arguments ("OUT" is a fresh target directory)
while IFS='|' read -r expected message args; do
  [ -z "$expected" ] && continue
  rm -rf "$work/out"
  mkdir "$work/out"
  eval "set -- ${args//OUT/\"$work/out\"}"
  "$probe" "$@" >"$work/stdout" 2>"$work/stderr"
  st=$?
  [ "$st" = "$expected" ] || { fail "'$args': status $st, expected $expected"; cat "$work/stderr"; }
  if [ "$message" != "-" ] && ! grep -q -- "$message" "$work/stdout" "$work/stderr"; then
    fail "'$args': no '$message'"
    cat "$work/stdout" "$work/stderr"
  fi
done <<EOF_CASES
1|no target directory (-t)|-a $app -d $work/data
1|no application directory (-a)|
0|usage: qa_ada_probe|-a $app -h -zz
0|usage: qa_ada_probe|-a $app -d $work/data -h
1|needs a value|-a $app -d $work/data -t
1|unknown option -zz|-a $app -d $work/data -t OUT -zz
1|is not a directory: no data directory|-a $app -d $app/calc.adb -t OUT
1|is not a directory: no target directory|-a $app -d $work/data -t $work/none
1|cannot write into the target directory|-a $app -d $work/data -t $ro
1|is not an instrumentation template|-a $app -d $work/data -t OUT -T $work/data
1|would overwrite the application's sources|-a $app -d $work/data -t $app
1|would overwrite the application's sources|-a $work -d $work/data -t $work/inapp -f '*/calc.adb'
1|a source of the same name is written already|-a $work/twice -d $work/data -t OUT
0|-|-a $app -d $work/data -t OUT -sep -b
EOF_CASES
# A refused target leaves the sources untouched.
cmp -s "$app/calc.adb" "$MRV_SOURCE_DIR/kernel/qa_ada/tests/data/cover/calc.adb" || fail "a source was overwritten"

# --- the probe package's files
files() { (cd "$1" && ls | tr '\n' ' '); }
rm -rf "$work/out" && mkdir "$work/out"
"$probe" -a "$app" -d "$work/data" -t "$work/out" >/dev/null 2>&1 || fail "single run failed"
[ "$(files "$work/out")" = "audit_instrum.ada calc.adb calc.ads main.adb " ] ||
  fail "single mode wrote: $(files "$work/out")"
rm -rf "$work/out" && mkdir "$work/out"
"$probe" -a "$app" -d "$work/data" -t "$work/out" -sep -i probes.ada >/dev/null 2>&1 ||
  fail "named run failed"
[ "$(files "$work/out")" = "calc.adb calc.ads main.adb probes.ada " ] ||
  fail "an output name with -sep wrote: $(files "$work/out")"
grep -q "^package Audit_Instrum is" "$work/out/probes.ada" &&
  grep -q "^package body Audit_Instrum is" "$work/out/probes.ada" ||
  fail "the named file does not hold both units"

# --- built and run: each unit reached writes its entry and the branches it took
if command -v gnatmake >/dev/null 2>&1; then
  rm -rf "$work/out" && mkdir "$work/out"
  "$probe" -a "$app" -d "$work/data" -t "$work/out" -sep >/dev/null 2>&1 || fail "-sep run failed"
  if (cd "$work/out" && gnatmake -q -gnat95 main.adb -o main >"$work/gnat.log" 2>&1); then
    AUDIT_ADA_COVER=$work/cover.txt "$work/out/main" || fail "the instrumented program failed"
    # The package body: its entry; Sign: entry and then-branch twice; Steps: entry, the body
    # entered twice, the exit taken once and passed once; Never: a line with nothing reached;
    # Safe_Div: its entry only.
    grep -q "^calc.adb [0-9]* [0-9]* 0 2$" "$work/cover.txt" || fail "no entry line of Sign"
    grep -q "^calc.adb [0-9]* [0-9]* 0 0$" "$work/cover.txt" || fail "no line of Never"
    [ "$(grep -c "^calc.adb " "$work/cover.txt")" = 9 ] || fail "calc.adb lines: $(cat "$work/cover.txt")"
    grep -q "^main.adb [0-9]* [0-9]* 0 1$" "$work/cover.txt" || fail "no entry line of Main"
  else
    fail "the instrumented application does not build: $(cat "$work/gnat.log")"
  fi
else
  echo "gnatmake is not installed: the instrumented run is skipped"
fi

# --- a library of real shapes under folders whose names hold blanks (a subprogram declared
# before its body, a task, pragma Pure and Preelaborate, leading configuration pragmas): its copy
# builds, runs as the original and names each unit's module whole in the coverage lines
if command -v gnatmake >/dev/null 2>&1; then
  lib="$work/my lib"
  mkdir -p "$lib/two words" "$work/original" "$work/libout"
  cp "$MRV_SOURCE_DIR/kernel/qa_ada/tests/data/cover_lib/"* "$lib/two words/"
  cp "$MRV_SOURCE_DIR/kernel/qa_ada/tests/data/cover_lib/"* "$work/original/"
  "$probe" -a "$lib" -d "$work/data" -t "$work/libout" -sep >"$work/stdout" 2>&1 ||
    fail "library: status $? $(cat "$work/stdout")"
  (cd "$work/original" && gnatmake -q -gnat95 main.adb -o main >/dev/null 2>&1 && ./main) \
    >"$work/original.out" || fail "the original library does not build"
  if (cd "$work/libout" && gnatmake -q -gnat95 main.adb -o main >"$work/gnat.log" 2>&1); then
    AUDIT_ADA_COVER=$work/libcover.txt "$work/libout/main" >"$work/copy.out" ||
      fail "the instrumented library failed"
    cmp -s "$work/original.out" "$work/copy.out" || fail "the copy runs otherwise: $(cat "$work/copy.out")"
    [ "$(grep -c '^two words/[a-z]*\.adb [0-9]* [0-9]* [0-9]* [0-9]*$' "$work/libcover.txt")" = \
      "$(wc -l <"$work/libcover.txt")" ] || fail "coverage lines: $(cat "$work/libcover.txt")"
  else
    fail "the instrumented library does not build: $(cat "$work/gnat.log")"
  fi
fi

# --- a file that does not parse (a later Ada's, say) is told once with its place and not copied;
# the others are
mkdir -p "$work/later" && rm -rf "$work/out" && mkdir "$work/out"
printf 'package Later is\n   X : not null access Integer;\nend Later;\n' >"$work/later/later.ads"
printf 'package Fine is\nend Fine;\n' >"$work/later/fine.ads"
"$probe" -a "$work/later" -d "$work/data" -t "$work/out" >"$work/stdout" 2>"$work/stderr" &&
  fail "a file that does not parse: status 0"
[ "$(grep -c '^later.ads:2:[0-9]*: syntax error$' "$work/stderr")" = 1 ] ||
  fail "syntax error not told once with its place: $(cat "$work/stderr")"
[ "$(files "$work/out")" = "audit_instrum.ada fine.ads " ] || fail "written: $(files "$work/out")"

# --- deep nesting: instrumented at the depth limit; one level past it told with the depth and
# not copied, the run ending 1 without a crash
nested() { # <ifs>
  printf 'procedure Deep is\n   X : Integer := 0;\nbegin\n'
  for ((i = 0; i < $1; i++)); do echo "if X = 0 then"; done
  echo "X := 1;"
  for ((i = 0; i < $1; i++)); do echo "end if;"; done
  echo "end Deep;"
}
chain() { # <conditions>
  printf 'procedure Deep is\n   X : Boolean := True;\nbegin\n   if X'
  for ((i = 1; i < $1; i++)); do printf ' and then X'; done
  printf ' then\n      null;\n   end if;\nend Deep;\n'
}
while IFS='|' read -r shape size expected; do
  [ -z "$shape" ] && continue
  rm -rf "$work/deep" "$work/out" && mkdir -p "$work/deep" "$work/out"
  "$shape" "$size" >"$work/deep/deep.adb"
  "$probe" -a "$work/deep" -d "$work/data" -t "$work/out" >"$work/stdout" 2>"$work/stderr"
  st=$?
  refused=$(grep -c '^deep.adb:[0-9]*:[0-9]*: nested deeper than 1000 levels$' "$work/stderr")
  if [ "$expected" = ok ]; then
    [ "$st" = 0 ] && [ -s "$work/out/deep.adb" ] || fail "$shape $size: status $st"
  else
    [ "$st" = 1 ] && [ "$refused" = 1 ] && [ ! -e "$work/out/deep.adb" ] ||
      fail "$shape $size: status $st, refused $refused"
  fi
  grep -q 'AddressSanitizer' "$work/stderr" && fail "$shape $size: $(grep -m1 ERROR "$work/stderr")"
done <<EOF_DEEP
nested|331|ok
nested|332|refused
nested|20000|refused
chain|993|ok
chain|994|refused
EOF_DEEP

[ "$fails" = 0 ] && echo "qa_ada_probe: all passed"
exit "$fails"
