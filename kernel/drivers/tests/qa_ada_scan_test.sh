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

# --- deep nesting: at the depth limit every pass runs; one level past it the module is refused
# with the depth named and the run ends 1, without a crash (nested ifs, a chain of "and then",
# a separate parent of many parts)
nested() { # <ifs>
  printf 'procedure P is\n   X : Integer := 0;\nbegin\n'
  for ((i = 0; i < $1; i++)); do echo "if X = 0 then"; done
  echo "X := 1;"
  for ((i = 0; i < $1; i++)); do echo "end if;"; done
  echo "end P;"
}
chain() { # <conditions>
  printf 'procedure P is\n   X : Boolean := True;\nbegin\n   if X'
  for ((i = 1; i < $1; i++)); do printf ' and then X'; done
  printf ' then\n      null;\n   end if;\nend P;\n'
}
parent() { # <parts>
  printf 'separate (A'
  for ((i = 1; i < $1; i++)); do printf '.A'; done
  printf ')\nprocedure P is\nbegin\n   null;\nend P;\n'
}
while IFS='|' read -r shape size expected; do
  [ -z "$shape" ] && continue
  rm -rf "$work/deep" "$out"
  mkdir -p "$work/deep"
  "$shape" "$size" >"$work/deep/p.adb"
  "$scan" -a "$work/deep" -d "$out" -adt -rc -ctrl -mcdc >"$work/stdout" 2>"$work/stderr"
  st=$?
  refused=$(grep -c 'p.adb:[0-9]*:[0-9]*: nested deeper than 1000 levels' "$out/audit.log")
  if [ "$expected" = ok ]; then
    [ "$st" = 0 ] && [ "$refused" = 0 ] || fail "$shape $size: status $st, refused $refused"
  else
    [ "$st" = 1 ] && [ "$refused" = 1 ] || fail "$shape $size: status $st, refused $refused"
  fi
  grep -q 'AddressSanitizer' "$work/stderr" && fail "$shape $size: $(grep -m1 ERROR "$work/stderr")"
done <<EOF_DEEP
nested|331|ok
nested|332|refused
nested|14000|refused
chain|993|ok
chain|994|refused
chain|20000|refused
parent|50000|refused
EOF_DEEP

[ "$fails" = 0 ] || exit 1
echo "qa_ada_scan: all passed"
