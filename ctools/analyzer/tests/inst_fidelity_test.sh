#!/usr/bin/env bash
# An instrumented copy computes what the original computes: every small program of
# fixtures/fidelity (one GCC construct each: attributes, asm, thread-local storage, va_arg of a
# structure, constant built-ins, 128-bit types), instrumented with condition coverage through
# the outside preprocessor and built with only the probe run time's folder on the include path,
# prints what the original prints.
source "$(dirname "$0")/inst_common.sh"
cd "$WORK"
for src in "$SRC"/ctools/analyzer/tests/fixtures/fidelity/*.c; do
  name=$(basename "${src%.c}")
  # The assembler text is x86's.
  if [ "$name" = asm_statement ] && [ "$(uname -m)" != x86_64 ]; then
    echo "skip: $name (not x86_64)"
    continue
  fi
  mkdir "$name" && cp "$src" "$name/" && cd "$name"
  gcc -w -o orig "$name.c" -lpthread || { fail "$name: original build"; cd ..; continue; }
  ./orig >orig.out 2>&1
  "$INSTALL/bin/mrv_c" -dial gnu -nodate -cond -inst "$name.c" >out 2>&1 || fail "$name: mrv_c status $?"
  grep -E 'rror|arning' out && fail "$name: mrv_c reports a problem"
  grep -q 'KVT_CM_0(' "$name.inst.c" || fail "$name: no decision probe in the copy"
  if gcc -w -I"$PROBE" -o inst "$name.inst.c" "$PROBE/kvt_probe.c" -lpthread 2>build.err; then
    KVT_PROBE_LOG=$PWD/probes timeout 60 ./inst >inst.out 2>&1 || fail "$name: instrumented run: status $?"
    if cmp -s orig.out inst.out; then
      echo "ok: $name"
    else
      fail "$name: the copy prints otherwise"
      diff orig.out inst.out | head -5
    fi
  else
    fail "$name: the copy does not build"
    head -5 build.err
  fi
  cd ..
done
[ "$fails" = 0 ] && echo "inst_fidelity_test: all passed"
exit $((fails > 0))
