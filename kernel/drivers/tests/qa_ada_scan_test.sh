#!/usr/bin/env bash
# qa_ada_scan end to end: command lines and their exit statuses, a run over a small Ada
# application whose module with a syntax error is reported while the others are analysed, and a
# later run that reloads its modules from the parse cache.
set -u
install=${MRV_INSTALL_DIR:?}
scan=$install/bin/qa_ada_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

cp -r "$fixtures/ada_app" "$work/app"
app=$work/app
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
1|-a $app -d OUT
1|-a $app -d OUT -rc -zz
0|-a $app -d OUT -adt -f '*/u.adb'
0|-a $app -d OUT -adt -mcdc -ctrl -f 'p.ads'
EOF_CASES
grep -q "^usage: qa_ada_scan" <("$scan" 2>&1) || fail "no usage"
grep -q -- "-mcdc" <("$scan" 2>&1) || fail "usage without -mcdc"

rows() { sed '1,/^DATA$/d' "$1"; }

# --- the default filter: every Ada file; the one that does not parse is reported alone
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt >"$work/stdout" 2>"$work/stderr"
st=$?
# Each module is parsed by the contexts' pass and again by the module pass (no cache).
[ "$(grep '^Parsing: ' "$work/stdout" | sort -u | wc -l)" = 4 ] ||
  fail "default filter: $(cat "$work/stdout")"
[ "$(grep -c 'bad.adb:3:[0-9]*: syntax error' "$out/audit.log")" = 1 ] ||
  fail "syntax error: $(cat "$out/audit.log")"
[ "$st" = 1 ] || fail "a module that failed: status $st"
want='"a/u.adb"	"U"	"pack_body"
"a/u.adb"	"INNER"	"proc_body"
"b/u.adb"	"U"	"proc_body"
"p.ads"	"P"	"pack_decl"
"p.ads"	"Q"	"proc_decl"
"p.ads"	"R"	"func_decl"'
got=$(rows "$out/functions.dat" | cut -f1-3)
[ "$got" = "$want" ] || fail "rows: $got"

# --- a list file: equal last names keep two caches; a later run reloads them
printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n"a/u.adb"\t1\n"b/u.adb"\t1\n' \
  >"$work/list.tab"
rm -rf "$out"
"$scan" -a "$app" -d "$out" -adt -l "$work/list.tab" >"$work/stdout" 2>&1 || fail "list run: $?"
[ "$(ls "$out/cache" | grep -c '\.adt_ada\.dmp$')" = 2 ] || fail "caches: $(ls "$out/cache")"
cp "$out/functions.dat" "$work/first.dat"
sed -i 's/\t1$/\t2/' "$work/list.tab"
"$scan" -a "$app" -d "$out" -adt -l "$work/list.tab" >"$work/stdout" 2>&1 || fail "cache run: $?"
[ "$(grep '^Loading information from cache: ' "$work/stdout" | sort -u | wc -l)" = 2 ] ||
  fail "second run: $(cat "$work/stdout")"
[ "$(rows "$out/functions.dat" | cut -f1-3)" = "$(rows "$work/first.dat" | cut -f1-3)" ] ||
  fail "cached rows differ"

[ "$fails" = 0 ] || exit 1
echo "qa_ada_scan: all passed"
