#!/usr/bin/env bash
# qa_cpp_scan end to end: command lines and their exit statuses, a run over a small C and C++
# application, and a second run that reloads every module from the parse cache.
set -u
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_cpp_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

app=$fixtures/app
sel=$fixtures/checks.cfg
out=$work/out

# --- command lines: expected status, then the arguments ("OUT" is a fresh data directory)
while IFS='|' read -r expected args; do
  [ -z "$expected" ] && continue
  rm -rf "$out"
  eval "set -- ${args//OUT/\"$out\"}"
  "$scan" "$@" >"$work/stdout" 2>"$work/stderr"
  st=$?
  [ "$st" = "$expected" ] || { fail "'$args': status $st, expected $expected"; cat "$work/stderr"; }
done <<EOF_CASES
1|
0|-h
0|-help
1|-d OUT -rc
1|-a $app -rc
1|-a $app -d OUT
1|-a $app -d OUT -m $sel -adt
1|-a $app -d OUT -adt -m $sel
1|-a $app -d OUT -rc -m $sel
0|-a $app -d OUT -adt -rc
1|-a $app -d OUT -rc -v 4
1|-a $app -d OUT -rc -v
1|-a $app -d
0|-a $app -d OUT -rc -v2
0|-a $app -d OUT -rc -typetable 2
1|-a $app -d OUT -rc -typetable x
0|-zz word -a $app -d OUT -rc
0|-a $app -d OUT -rc -- -zz
1|-a $work/missing -d OUT -rc
0|-a $app -d OUT -m $sel
EOF_CASES

# --- an unknown option is reported and passed over with the word after it; the rest is read
rm -rf "$out"
"$scan" -zz word -a "$app" -d "$out" -rc >/dev/null 2>"$work/stderr"
grep -q -- "-zz, word after it skipped" "$work/stderr" || fail "unknown option not reported"
[ -f "$out/morvane.tab" ] || fail "options after an unknown one were not read"

# --- a run over the application writes its tables, one row per function
rm -rf "$out"
"$scan" -a "$app" -d "$out" -m "$sel" >"$work/stdout" 2>"$work/stderr" || fail "good run: status $?"
for table in morvane.tab functions.dat standards.chk audit.log types.tab; do
  [ -f "$out/$table" ] || fail "good run: no $table"
done
rows=$(sed '1,/^DATA$/d' "$out/functions.dat" | wc -l)
[ "$rows" = 7 ] || fail "functions.dat: $rows rows, expected 7"
modules=$(sed '1,/^DATA$/d' "$out/morvane.tab" | wc -l)
[ "$modules" = 4 ] || fail "morvane.tab: $modules modules, expected 4"
# Headers come before the files that include them.
sed '1,/^DATA$/d' "$out/morvane.tab" | head -1 | grep -q 'lib/util.h' || fail "header not first"

# --- metric values: signatures, file kinds, identification, Halstead and line counts
rm -rf "$out"
"$scan" -a "$app" -d "$out" -m "$fixtures/metrics.cfg" >/dev/null 2>&1 || fail "metric run: status $?"
rows() { sed '1,/^DATA$/d' "$out/$1"; }
rows functions.dat | grep -qxF "$(printf '"area"\t12\t4\t3\t"area () const "')" ||
  fail "functions.dat: no row for area"
rows functions.dat | grep -qxF "$(printf '"total"\t18\t4\t3\t"total (const Shape&, const Shape&)"')" ||
  fail "functions.dat: no row for total"
# clamp: header, body, two ifs and three returns
rows functions.dat | grep -qP '^"clamp"\t3\t4\t7\t' || fail "functions.dat: statements of clamp"
rows module.dat | grep -qxF "$(printf '"lib/util.h"\t12\t4\t"Header"')" || fail "module.dat: header kind"
rows module.dat | grep -qxF "$(printf '"src/shape.cpp"\t53\t18\t"Body"')" || fail "module.dat: body kind"
[ "$(rows classes.dat | cut -f2 | tr '\n' ' ')" = '"Shape" "Square" ' ] ||
  fail "classes.dat: class names"
# The rule nonleafabs brings its class metrics: Shape is abstract (one pure function) and has
# one descendant.
rows classes.dat | grep -qP '^"src/shape.cpp"\t"Shape"\t.*\t1\t0\t1$' ||
  fail "classes.dat: nonleafabs metrics of Shape"

# --- the contexts' view tables: declarations, include dependencies, inheritance and use
rm -rf "$out"
"$scan" -a "$app" -d "$out" -m "$fixtures/contexts.cfg" >/dev/null 2>&1 || fail "context run: status $?"
has() { rows "$1" | grep -qxF "$(printf "$2")" || fail "$1: no row $2"; }
has browser.dat '"src/shape.cpp"\t107\t278\t9\t"Square"\t"type-class"\t""'
has browser.dat '"src/shape.cpp"\t193\t252\t12\t"area () const "\t"class-meth-def"\t"Square"'
has browser.dat '"src/util.c"\t106\t147\t4\t"twice (int)"\t"func-stat-def"\t""'
has browser.dat '"lib/util.h"\t16\t30\t2\t"UTIL_H"\t"macro-flag"\t""'
for view in classes_inheritance.graph classes_use.graph; do
  [ "$(rows $view | cut -f1-3,7 | tr '\t\n' ', ')" = '2,"Shape",5,0 3,"Square",5,2 ' ] ||
    fail "$view: rows"
done
grep -qxF 'TITLE string "Inheritance Graph '"$app"'"' "$out/classes_inheritance.graph" ||
  fail "classes_inheritance.graph: title"
has modules_dependency.graph '2\t"util.h"\t3\t"lib/util.h"\t0\t78\t0'
has modules_dependency.graph '3\t"shape.cpp"\t3\t"src/shape.cpp"\t0\t355\t2'
[ "$(rows modules_dependency.graph | wc -l)" = 4 ] || fail "modules_dependency.graph: rows"

# --- with a list file the first run saves the parse cache and a second run reloads from it
printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n' >"$work/list.tab"
for m in lib/util.h lib/util.c src/util.c src/shape.cpp; do printf '"%s"\t1\n' "$m" >>"$work/list.tab"; done
rm -rf "$out"
"$scan" -a "$app" -d "$out" -m "$sel" -l "$work/list.tab" >"$work/first" 2>&1 || fail "cache run 1: status $?"
dumps=$(ls "$out/cache" 2>/dev/null | grep -c '\.adt_cpp\.dmp$')
[ "$dumps" = 4 ] || fail "cache: $dumps saved trees, expected 4 (equal base names must not collide)"
for t in functions.dat standards.chk morvane.tab; do sed 1,3d "$out/$t" >"$work/$t.1"; done
sed -i 's/\t1$/\t2/' "$work/list.tab"
"$scan" -a "$app" -d "$out" -m "$sel" -l "$work/list.tab" >"$work/second" 2>&1 || fail "cache run 2: status $?"
# Rules that read whole-application facts add a pass over the modules: count each module once.
loaded=$(grep 'Loading information from cache' "$work/second" | sort -u | wc -l)
[ "$loaded" = 4 ] || fail "cache: $loaded modules reloaded, expected 4"
grep -q '^Parsing:' "$work/second" && fail "cache: a module was parsed again"
for t in functions.dat standards.chk morvane.tab; do
  sed 1,3d "$out/$t" | cmp -s - "$work/$t.1" || fail "cache: $t differs from the parsed run"
done

# A saved tree cut short, as a run killed while saving it leaves one: the run that reloads it
# names the cache and fails instead of measuring a module without its last functions.
dump=$(ls "$out"/cache/*shape.cpp*.dmp | head -1)
head -n -2 "$dump" >"$work/cut" && cp "$work/cut" "$dump"
"$scan" -a "$app" -d "$out" -m "$sel" -l "$work/list.tab" >"$work/third" 2>&1
st=$?
[ "$st" != 0 ] || fail "cut cache: status 0"
grep -qF "$(basename "$dump")" "$work/third" || { fail "cut cache: not named"; cat "$work/third"; }

# A module whose functions have comment blocks before them, the first at the top of the file:
# reloaded from the cache it gives the same tables as parsed, line counts included.
mkdir -p "$work/commented"
printf '/* A leading comment block\n   over two lines. */\nint f(int a)\n{\n    return a + 1;\n}\n\n// g\nint g(void) { return 2; }\n' \
  >"$work/commented/a.c"
printf 'METRIC functions function\nMETRIC functions lc_line MINMAX 0 100\nMETRIC functions lc_comm MINMAX 0 100\nMETRIC module md_line_old MINMAX 0 100\n' \
  >"$work/lines.cfg"
printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n"a.c"\t1\n' >"$work/list1.tab"
sed 's/\t1$/\t2/' "$work/list1.tab" >"$work/list2.tab"
rm -rf "$out"
for n in 1 2; do
  "$scan" -a "$work/commented" -d "$out" -m "$work/lines.cfg" -l "$work/list$n.tab" >"$work/run$n" 2>&1 ||
    fail "commented module, run $n: status $?"
  mkdir -p "$work/tables$n"
  # The view tables (the parser's type table is written by a parse only).
  for t in "$out"/*; do
    [ -f "$t" ] && [ "$(head -1 "$t")" = "VQL VIEW" ] && grep -v '^DATE ' "$t" >"$work/tables$n/${t##*/}"
  done
done
grep -q 'Loading information from cache' "$work/run2" || fail "commented module: not reloaded"
rows functions.dat | grep -qxF "$(printf '"f"\t6\t2')" || fail "commented module: lines of f"
diff -r "$work/tables1" "$work/tables2" >"$work/tables.diff" ||
  { fail "commented module: the reloaded tables differ"; cat "$work/tables.diff"; }

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
