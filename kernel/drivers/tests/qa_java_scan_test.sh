#!/usr/bin/env bash
# qa_java_scan end to end: command lines and their exit statuses, a run over a small Java
# application with a list file, and later runs that reload its modules from the parse cache.
set -u
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_java_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cp -r "$fixtures/java_app" "$work/app"
app=$work/app
out=$work/out
touch "$work/plain"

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
1|-a $app -d OUT -adt -m $work/none.cfg
1|-a $app -d OUT -rc -v 4
1|-a $app -d OUT -rc -v
1|-a $app -d
1|-a $app -d OUT -rc -zz
1|-a $app -d OUT -adt -mcdc
1|-a $app -d OUT -adt -p conf
1|-a $app -d OUT -adt -typetable 2
1|-a $app -d OUT -adt --
1|-a $app -d $work/plain/out -adt
0|-a $app -d OUT -adt -v2
0|-a $app -d OUT -adt -rc -ctrl -G nightly
EOF_CASES

# --- usage and refusals name the option
"$scan" -a "$app" -d "$out" -rc -zz >/dev/null 2>"$work/stderr"
grep -q "unknown option -zz" "$work/stderr" || fail "unknown option not named"
grep -q "^usage: qa_java_scan" "$work/stderr" || fail "no usage after an unknown option"

# The files parsed: the class graphs' pass, which the class-use and inheritance metrics select,
# parses a file that the metrics' pass then parses again.
parsed() { grep '^Parsing: ' "$work/stdout" | sort -u | wc -l; }

# --- the default filter takes the .java files; -f another
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt >"$work/stdout" 2>&1 || fail "filter run: status $?"
[ "$(parsed)" = 3 ] || fail "default filter: $(cat "$work/stdout")"
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt -f 'B*.java' >"$work/stdout" 2>&1 || fail "-f run: status $?"
[ "$(parsed)" = 1 ] || fail "-f: $(cat "$work/stdout")"

# --- a run with a list file: every method a row, equal last names two caches, 24 + 1 errors
list() {
  printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n' >"$work/list.tab"
  printf '"a/X.java"\t%s\n"b/X.java"\t%s\n"Bad.java"\t%s\n' "$1" "$2" "$3" >>"$work/list.tab"
}
rows() { sed '1,/^DATA$/d' "$1"; }
# The signature column of a functions table.
signatures() {
  awk -F'\t' '/^COLUMNS / { names = NR + 1 } NR == names { for (i = 1; i <= NF; i++)
    if ($i == "methsig") at = i } data { print $at } /^DATA$/ { data = 1 }' "$1"
}
list 1 1 1
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt -l "$work/list.tab" >"$work/stdout" 2>&1 || fail "list run: $?"
[ "$(parsed)" = 3 ] || fail "first list run: $(cat "$work/stdout")"
want='"X(int,int)"
"values(String[])[]"
"run()"
"m(int[][])"'
[ "$(signatures "$out/functions.dat" | head -4)" = "$want" ] ||
  fail "rows: $(signatures "$out/functions.dat")"
[ "$(rows "$out/functions.dat" | wc -l)" = 34 ] || fail "not a row for every method"
[ "$(ls "$out/cache" | grep -c '\.adt_java\.dmp$')" = 3 ] || fail "caches: $(ls "$out/cache")"
[ "$(grep -c ': syntax error' "$out/audit.log")" = 24 ] || fail "syntax errors: $(cat "$out/audit.log")"
[ "$(grep -c 'too many syntax errors' "$out/audit.log")" = 1 ] || fail "no TooManyErr"
cp "$out/functions.dat" "$work/first.dat"

# --- a later run reloads every module and writes the same table
list 2 2 2
"$scan" -a "$app" -d "$out" -adt -l "$work/list.tab" >"$work/stdout" 2>&1 || fail "cache run: $?"
[ "$(grep '^Loading information from cache: ' "$work/stdout" | sort -u | wc -l)" = 3 ] ||
  fail "second run: $(cat "$work/stdout")"
grep -q '^Parsing: ' "$work/stdout" && fail "second run parsed"
[ "$(rows "$out/functions.dat")" = "$(rows "$work/first.dat")" ] || fail "cached rows differ"

# --- a file changed since (its state 1 again) is parsed, the others still reloaded
printf 'package b;\n\ninterface X {\n  void run();\n\n  void other();\n}\n' >"$app/b/X.java"
list 2 1 2
"$scan" -a "$app" -d "$out" -adt -l "$work/list.tab" >"$work/stdout" 2>&1 || fail "touch run: $?"
[ "$(grep '^Parsing: ' "$work/stdout")" = "Parsing: $app/b/X.java" ] ||
  fail "touched run: $(cat "$work/stdout")"
signatures "$out/functions.dat" | grep -q '"other()"' || fail "changed file not read"

[ "$fails" = 0 ] || exit 1
echo "qa_java_scan: all passed"
