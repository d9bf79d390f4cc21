#!/usr/bin/env bash
# GNU C forms of real code, one fixture each (fixtures/c_forms), instrumented by mvprobe with the
# shipped hooks and by mrv_c -inst: each copy compiles (gcc -c) and has one entry probe per
# function, named after it, in the order of the source. Skips (77) without gcc.
source "$(dirname "$0")/common.sh"
command -v gcc >/dev/null || mrv_skip "no gcc"
PROBE=${MRV_INSTALL_DIR:?}/util/probe
# fixture, its functions, and the instrumenters that read it (mrv_c does not parse _Alignas).
cases=(
  "macro_call_before_struct|first_of|mvprobe mrv_c"
  "prototype_trailing_macro|foo main|mvprobe mrv_c"
  "alignas_array|first_in|mvprobe"
  "function_pointer_prototype|nothing pick|mvprobe mrv_c"
  "continued_condition|table_value|mvprobe mrv_c"
  "bool_function|above_two count_above|mvprobe mrv_c"
  "va_arg_pack|logf_ report|mvprobe mrv_c"
)
cd "$WORK"
for row in "${cases[@]}"; do
  IFS='|' read -r name functions tools <<<"$row"
  for tool in $tools; do
    mkdir -p "$tool/$name" && cp "$FIX/c_forms/$name.c" "$tool/$name/" && cd "$tool/$name" || exit 1
    if [ "$tool" = mvprobe ]; then
      "$INSTALL/bin/mvprobe" "$name.c" -lang c >log 2>&1
      probes=$(grep -o 'kvt_trace_entry("[^"]*"' "$name.inst.c" | sed 's/^kvt_trace_entry("//; s/"$//')
    else
      "$INSTALL/bin/mrv_c" -dial gnu -nodate -inst "$name.c" >log 2>&1
      probes=$(grep -o 'KVT_CD1([^,]*' "$name.inst.c" | sed 's/^KVT_CD1(//')
    fi
    grep -E 'rror|ERROR' log && fail "$name: $tool reports a problem"
    before=$fails
    probes=$(echo $probes)
    [ "$probes" = "$functions" ] || fail "$name: $tool probes '$probes', expected '$functions'"
    gcc -c -o /dev/null -w -I"$PROBE" "$name.inst.c" 2>build.err ||
      { fail "$name: the copy of $tool does not compile"; head -3 build.err; }
    [ "$fails" = "$before" ] && echo "ok: $name ($tool)"
    cd "$WORK"
  done
done
# mrv_c reads _Bool in the ANSI dialect too.
mkdir ansi && cp "$FIX/c_forms/bool_function.c" ansi/ && cd ansi &&
  "$INSTALL/bin/mrv_c" -dial ansi -nodate -inst bool_function.c >log 2>&1 ||
  { fail "_Bool in ANSI: status $?"; cat log; }
cd "$WORK"
[ "$fails" = 0 ] && echo "c_forms_test: all passed"
exit $((fails > 0))
