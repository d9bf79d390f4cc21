#!/usr/bin/env bash
# qa_cpp_scan over bad set-ups: each must say why on the console and in audit.log (when the data
# directory can hold it), end with a non-zero status and leave no table cut short (tables are
# whole, or not there).
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_cpp_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
app=$fixtures/app
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# An installation whose data folder lacks a file: the real one, but for that file.
broken_install() {  # name of the file left out
  rm -rf "$work/inst" && mkdir -p "$work/inst/data"
  ln -s "$install/msg" "$work/inst/msg"
  cp -r "$install/data/audit_c++" "$work/inst/data/"
  rm "$work/inst/data/audit_c++/$1"
}
list_file() {  # modules...: a list file that parses each
  printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n' >"$work/list.tab"
  for m in "$@"; do printf '"%s"\t1\n' "$m" >>"$work/list.tab"; done
}
printf 'METRIC functions function\nMETRIC functions line\n' >"$work/sel.cfg"
printf 'STANDARD goto\n' >"$work/refused.cfg"
printf 'not a view table\n' >"$work/nolist.tab"
: >"$work/file"

# set-up|arguments ("OUT" is the data directory)|what the console must say
while IFS='|' read -r setup args text; do
  [ -z "$setup" ] && continue
  rm -rf "$work/out" && mkdir "$work/out"
  unset AUDIT_CXX_HOME
  case $setup in
    no-rules) broken_install ParserRules.cfg && export AUDIT_CXX_HOME=$work/inst ;;
    no-summary) broken_install CompSums.vql && export AUDIT_CXX_HOME=$work/inst ;;
    missing-module) list_file lib/util.h src/none.cpp ;;
    no-cache) list_file lib/util.h lib/util.c src/util.c src/shape.cpp && : >"$work/out/cache" ;;
  esac
  eval "set -- ${args//OUT/\"$work/out\"}"
  "$scan" "$@" >"$work/stdout" 2>"$work/stderr"
  st=$?
  [ "$st" != 0 ] || fail "$setup: status 0"
  grep -qF -- "$text" "$work/stdout" "$work/stderr" || { fail "$setup: no '$text'"; cat "$work/stderr"; }
  # A table is whole: it ends with its last row's line end, and no temporary file is left.
  for t in "$work"/out/*.dat "$work"/out/*.chk "$work"/out/*.tab; do
    [ -f "$t" ] || continue
    [ -z "$(tail -c1 "$t")" ] || fail "$setup: $(basename "$t") cut short"
  done
  leftovers=$(find "$work/out" "$work/tmp" -name '*.tmp*' 2>/dev/null | wc -l)
  [ "$leftovers" = 0 ] || fail "$setup: temporary files left"
  case $setup in
    no-cache)
      # The modules whose cache could not be saved are parsed again: no result is lost.
      rows=$(sed '1,/^DATA$/d' "$work/out/functions.dat" | wc -l)
      [ "$rows" = 7 ] || fail "no-cache: functions.dat has $rows rows, expected 7"
      grep -q 'cannot save the parse cache' "$work/out/audit.log" || fail "no-cache: not in audit.log"
      ;;
    data-is-file)
      [ ! -f "$work/out/morvane.tab" ] || fail "$setup: modules analysed"
      ;;
    *)
      # The reason is kept where the results are looked for, though nothing was analysed.
      grep -qF -- "$text" "$work/out/audit.log" || fail "$setup: '$text' not in audit.log"
      [ ! -f "$work/out/morvane.tab" ] || fail "$setup: modules analysed"
      ;;
  esac
done <<EOF_CASES
missing-selection|-a $app -d OUT -m $work/none.cfg|$work/none.cfg
refused-line|-a $app -d OUT -m $work/refused.cfg|STANDARD goto
no-rules|-a $app -d OUT -m $work/sel.cfg|ParserRules.cfg
no-summary|-a $app -d OUT -rc|CompSums.vql
data-is-file|-a $app -d $work/file -m $work/sel.cfg|$work/file
missing-module|-a $app -d OUT -m $work/sel.cfg -l $work/list.tab|none.cpp
bad-list|-a $app -d OUT -m $work/sel.cfg -l $work/nolist.tab|no VQL VIEW header
no-cache|-a $app -d OUT -m $work/sel.cfg -l $work/list.tab|Cache file save problem
EOF_CASES

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
