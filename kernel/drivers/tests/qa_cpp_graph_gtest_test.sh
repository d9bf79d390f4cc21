#!/usr/bin/env bash
# qa_cpp_graph over GoogleTest's sources (Debian's googletest package), with a configuration
# that names GoogleTest's macros: status 0, nothing on the error stream but syntax errors, no
# more of them than recorded, and a call view whose rows hold together: every callee is a
# function of funcs.dat, a library node or a virtual-call node, each library name has one node,
# and a known call resolves to its callee. Skips (77) without the package.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
install=${MRV_INSTALL_DIR:?}
graph=$install/bin/qa_cpp_graph
app=/usr/src/googletest/googletest
[ -f "$app/samples/sample2.cc" ] && [ -d "$app/src" ] || mrv_skip "no GoogleTest sources in $app"
mrv_scratch work
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

"$graph" -a "$app" -d "$work" -t all -v1 -p "$MRV_SOURCE_DIR/kernel/drivers/tests/fixtures/googletest.conf" \
  >"$work/stdout" 2>"$work/stderr"
st=$?
[ "$st" = 0 ] || fail "status $st"
grep -vE ': (syntax error|too many syntax errors, the next ones are not reported|[0-9]+ syntax errors in all)$' \
  "$work/stderr" >"$work/other"
[ -s "$work/other" ] && { fail "error stream holds more than syntax errors"; head -20 "$work/other"; }
# Syntax errors in all (a module's total once given, else the errors shown); nearly all of them
# are C++11 forms the grammar does not read and the assertion macros of the tests. The figure
# may only go down.
errors=$(awk '/ syntax errors in all$/ { f = $0; sub(/: [0-9]+ syntax errors in all$/, "", f)
                                        n = $0; sub(/.*: /, "", n); total[f] = n + 0; next }
              / syntax error$/ { f = $0; sub(/:[0-9]+:[0-9]+: syntax error$/, "", f); shown[f]++ }
              END { s = 0; for (f in shown) s += (f in total) ? total[f] : shown[f]; print s }' "$work/stderr")
echo "syntax errors: $errors"
[ "$errors" -le 755 ] || fail "$errors syntax errors, more than the 755 recorded"
view=$work/functions_call.graph
sed -n 1p "$view" | grep -qx 'VQL VIEW' || fail "call view header"
sed -n 4p "$view" | grep -qx "APPLICATION string \"$app\"" || fail "APPLICATION line"
sed '1,/^DATA$/d' "$view" >"$work/rows"
sed '1,/^DATA$/d' "$work/funcs.dat" >"$work/funcs"
[ "$(wc -l <"$work/rows")" -gt 1000 ] || fail "only $(wc -l <"$work/rows") call rows"
# Each row has eight fields; a callee is a function, a library node or a virtual-call node.
bad=$(awk -F'\t' '
  FNR == NR { fn[$1] = 1; next }
  { if (NF != 8) print "fields: " $0; rows[FNR] = $0; kind[FNR] = $3; n1[FNR] = $1; n2[FNR] = $8
    if ($3 == 5 || $3 == 6) node[$1] = 1
    if ($3 == 5) { if (($2) in lib && lib[$2] != $1) print "two nodes for " $2; lib[$2] = $1 } }
  END { for (i in rows) {
          if (kind[i] == 6 && !(n2[i] in fn)) print "virtual link to a non-function: " rows[i]
          if (kind[i] <= 4 && n2[i] != 0 && !(n2[i] in fn) && !(n2[i] in node)) print "dangling: " rows[i] } }
' "$work/funcs" "$work/rows")
[ -z "$bad" ] || { fail "inconsistent rows"; echo "$bad" | head -10; }
# No library node takes the qualified name of a defined function (a parameter type the
# signature lost, a function of an unnamed namespace called from outside it).
invented=$(awk -F'\t' '
  FNR == NR { if ($14 == 1) { c = $7; n = $8; gsub(/"/, "", c); gsub(/"/, "", n)
                              defined[(c == "" || index(n, c "::") > 0) ? n : c "::" n] = 1 }
              next }
  $3 == 5 { n = $2; gsub(/"/, "", n); if (n in defined) print n }
' "$work/funcs" "$work/rows")
[ -z "$invented" ] || { fail "library nodes for defined functions"; echo "$invented" | head -10; }
# MyString::Set calls MyString::CloneCString.
clone=$(awk -F'\t' '$7 == "\"MyString\"" && $8 == "\"CloneCString\"" { print $1 }' "$work/funcs")
grep -q $'^[0-9]*\t"MyString::Set (const char\\*)"\t4\t"./samples/sample2.cc"\t[0-9]*\t[0-9]*\t51\t'"$clone"'$' \
  "$work/rows" || fail "MyString::Set -> CloneCString ($clone) missing"

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
