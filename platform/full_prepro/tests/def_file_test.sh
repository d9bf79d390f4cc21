#!/usr/bin/env bash
# full_prepro and the shipped default-options files: relative include directories of a .def file
# are found beside the file, and the GNU files agree with the system preprocessor's target.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
FP=$INSTALL/bin/full_prepro
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
mrv_scratch WORK
export XDG_CACHE_HOME=$WORK/cache  # where full_prepro keeps cpp's answer on its macros
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
command -v cpp >/dev/null || mrv_skip "no system cpp"

# --- a relative I line is taken from the .def file's folder, not from the working directory
mkdir -p "$WORK/defs/hdr" "$WORK/elsewhere" "$WORK/src"
printf 'I hdr\nD FROM_DEF 7\n' >"$WORK/defs/MINE.def"
printf 'int from_header = FROM_DEF;\n' >"$WORK/defs/hdr/only_here.h"
printf '#include "only_here.h"\nint x;\n' >"$WORK/src/a.c"
(cd "$WORK/elsewhere" && "$FP" -dial ansi -ddef ../defs/MINE.def "$WORK/src/a.c" >"$WORK/out" 2>"$WORK/err")
st=$?
[ "$st" = 0 ] || { fail "relative I: status $st"; cat "$WORK/err"; }
# The directory comes after the system's, so cpp marks the header as a system one and may split
# the line around the expansion: look for the header's marker and the expanded value.
grep -q '^# 1 ".*defs/hdr/only_here.h" 1' "$WORK/out" || fail "relative I: header beside the .def not read"
grep -Eq '(^|[= ])7( |;|$)' "$WORK/out" || fail "relative I: the .def's definition not applied"
# An absolute directory stays as written.
printf 'I %s\n' "$WORK/defs/hdr" >"$WORK/defs/ABS.def"
(cd "$WORK/elsewhere" && "$FP" -dial ansi -DFROM_DEF=8 -ddef "$WORK/defs/ABS.def" "$WORK/src/a.c" >"$WORK/out" 2>"$WORK/err") ||
  fail "absolute I: status $?"
grep -q '^# 1 ".*defs/hdr/only_here.h" 1' "$WORK/out" || fail "absolute I: header not read"

# --- the system's library headers come before the installation's substitutes of a .def I line
printf '#include <time.h>\nclockid_t clk;\n' >"$WORK/src/sys.c"
(cd "$WORK/elsewhere" && "$FP" -dial gnu -ddef "$INSTALL/util/GNU.def" "$WORK/src/sys.c" >"$WORK/out" 2>"$WORK/err") ||
  fail "system header: status $?"
grep -q '^# 1 "/usr/include/time.h"' "$WORK/out" || fail "system header: the system's time.h was not the one read"

# --- the GNU family's predefinitions do not contradict the system preprocessor's target
host_defs=$(cpp -dM </dev/null)
cat >"$WORK/src/arch.c" <<'C'
#if defined(__i386__) && defined(__x86_64__)
contradiction_i386_and_x86_64
#endif
#if defined(__x86_64__) && !defined(__LP64__)
contradiction_x86_64_without_lp64
#endif
int arch_ok;
C
for dial in GNU GNU_RHEL_3 GNU_RHEL_4 GNU_RHEL_5 GNU_D950; do
  def=$INSTALL/util/$dial.def
  [ -f "$def" ] || { fail "$dial.def not shipped"; continue; }
  if grep -q "__x86_64__" <<<"$host_defs"; then
    grep -Eq '^[[:space:]]*D[[:space:]]+__i386__' "$def" && fail "$dial.def defines __i386__ on an x86_64 host"
    grep -Eq '^[[:space:]]*A[[:space:]]+(cpu|machine)\(i386\)' "$def" && fail "$dial.def asserts i386 on an x86_64 host"
  fi
  (cd "$WORK/elsewhere" && "$FP" -dial "$dial" -ddef "$def" "$WORK/src/arch.c" >"$WORK/out" 2>"$WORK/err") ||
    { fail "$dial: status $?"; cat "$WORK/err"; }
  grep -q contradiction "$WORK/out" && fail "$dial: $(grep contradiction "$WORK/out")"
  grep -q "int arch_ok;" "$WORK/out" || fail "$dial: source not preprocessed"
done

# --- GCC older than 7 (GNU.def) or none (ansi): glibc declares _Float32 and the like itself, so
# they are not macros as well ("typedef float float;" would not compile)
printf '#include <stdlib.h>\n#include <math.h>\nint main(void) { return 0; }\n' >"$WORK/src/flt.c"
for d in gnu ansi; do
  (cd "$WORK/elsewhere" && "$FP" -dial $d -ddef "$INSTALL/util/GNU.def" "$WORK/src/flt.c" >"$WORK/out" 2>"$WORK/err") ||
    fail "_FloatN $d: status $?"
  grep -v '^#' "$WORK/out" | tr -s ' \t\n' ' ' | grep -Eq 'typedef (float|double|long double) (float|double) ?;' && fail "_FloatN $d: a type typedef'd to itself"
done
# A GCC of version 7 or later has them built in: the macros stay for the analyzers' grammar.
printf '_Float32 f32;\n' >"$WORK/src/f32.c"
(cd "$WORK/elsewhere" && "$FP" -dial gnu -D__GNUC__=12 -ddef "$INSTALL/util/GNU.def" "$WORK/src/f32.c" >"$WORK/out" 2>"$WORK/err") ||
  fail "_FloatN gcc 12: status $?"
grep -q '^float f32;' "$WORK/out" || fail "_FloatN gcc 12: _Float32 not defined"

# --- each shipped dialect's definitions: the error stream holds what concerns the source, not the
# redefinitions of cpp's own macros and assertions. cpp cannot give __STDC__ another value than
# its own without a word (SUN's 0).
for def in "$INSTALL"/util/*.def; do
  dial=$(basename "$def" .def)
  # Every assertion of the file holds as well.
  { printf '#warning source_own_warning\nint v = __STDC__;\n'
    sed -En 's/^[[:space:]]*A[[:space:]]+([a-z_]+)\(([a-z0-9_]*)\).*/#if !#\1(\2)\nmissing_\1_\2\n#endif/p' "$def"
  } >"$WORK/src/own.c"
  (cd "$WORK/elsewhere" && "$FP" -dial "$dial" -ddef "$def" "$WORK/src/own.c" >"$WORK/out" 2>"$WORK/err") ||
    { fail "$dial: status $?"; cat "$WORK/err"; continue; }
  grep -q 'own.c:1:.*source_own_warning' "$WORK/err" || fail "$dial: the source's own warning is lost"
  others=$(grep -v 'own.c' "$WORK/err" | grep -v '^ *[0-9]* |')  # the source's lines quoted by cpp
  [ "$dial" = SUN ] && others=$(grep -v '"__STDC__" redefined\|location of the previous definition' <<<"$others")
  [ -z "$others" ] || fail "$dial: $others"
  grep -q '^missing_' "$WORK/out" && fail "$dial: $(grep '^missing_' "$WORK/out")"
  # The file's __STDC__ holds (1 when written without a value).
  if grep -Eq '^[[:space:]]*D[[:space:]]+__STDC__' "$def"; then
    want=$(sed -En 's/^[[:space:]]*D[[:space:]]+__STDC__[[:space:]]+([0-9]+).*/\1/p' "$def")
    grep -q "int v = ${want:-1};" "$WORK/out" || fail "$dial: __STDC__ is not ${want:-1}: $(grep 'int v' "$WORK/out")"
  fi
done

# --- cpp's answer on its own macros, kept from an earlier run, only starts cpp sooner: with it,
# right or wrong, the output, the error stream and the status are those of a run without it. The
# wrong one here would drop FROM_DEF and give __linux__ without undefining cpp's first.
printf 'D __STDC_VERSION__ 201112L\nD __linux__ 2\nD FROM_DEF 3\n' >"$WORK/defs/GUESS.def"
printf '#warning own\nint v = __STDC_VERSION__ + __linux__ + FROM_DEF;\n' >"$WORK/src/guess.c"
store=$XDG_CACHE_HOME/morvane/full_prepro
guess_run() {
  (cd "$WORK/src" && "$FP" -dial c99 -ddef "$WORK/defs/GUESS.def" guess.c >"$WORK/g$1.out" 2>"$WORK/g$1.err"
   echo $? >"$WORK/g$1.st")
}
rm -rf "$store"
guess_run none
grep -q '"__STDC_VERSION__" redefined' "$WORK/gnone.err" || fail "guess: cpp's warning is not there"
grep -q 'int v = 201112L + 2 + 3;' "$WORK/gnone.out" || fail "guess: $(grep 'int v' "$WORK/gnone.out")"
[ -n "$(ls -A "$store" 2>/dev/null)" ] || fail "guess: no answer kept"
guess_run right
sed -i -e '/^#define __linux__ 1$/d' -e '$a #define FROM_DEF 3' "$store"/*
guess_run wrong
for g in right wrong; do
  for f in out err st; do cmp -s "$WORK/gnone.$f" "$WORK/g$g.$f" || fail "guess $g: the $f differs"; done
done
grep -q '^#define __linux__ 1$' "$store"/* || fail "guess: the wrong answer is kept"

[ "$fails" = 0 ] && echo "all passed"
exit $((fails > 0))
