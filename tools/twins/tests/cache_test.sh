#!/usr/bin/env bash
# Token caches: a run from the caches gives the results script that parsing the sources gives,
# kinds are mapped by name, and a cache file that fails to load is left out.
source "$(dirname "$0")/common.sh"

# The results script without the line counts, which a run from the caches does not know.
strip() { grep -v '^set ::dupliFileLength' "$1"; }

# C sources, so that the shipped definitions and their nesting lexemes take part.
c_sources() {
  rm -rf "$WORK/c" && mkdir -p "$WORK/c/out" "$WORK/c/cache" && cd "$WORK/c" || exit 1
  for n in 1 2 3; do
    {
      printf 'static int f%d(int x) {\n  int y = 0;\n' "$n"
      printf '  for (int i = 0; i < x; i++) {\n    if (i %% 2 == 0) { y += i; } else { y -= i; }\n  }\n'
      [ "$n" = 2 ] && printf '  while (y > 100) { y = y / 2; }\n'
      printf '  return y;\n}\n'
    } >"f$n.c"
  done
  printf 'f1.c\nf2.c\nf3.c\n' >files.txt
  "$TWINSCAN" "$C_LANG" files.txt -save cache -outDir out -silent >/dev/null 2>&1 ||
    fail "saving run failed"
}

# Saved with one -lgr, loaded with other settings: the same script as parsing with them.
c_sources
[ "$(head -1 cache/__files__.txt)" = N3 ] || fail "cache index: $(head -1 cache/__files__.txt)"
for opts in "-lgr 6" "-lgr 12 -noOptimize" "-levl 1 -lgr 4" "-tklvl -lgr 3" "-lgr 4 -prec 0"; do
  # shellcheck disable=SC2086
  "$TWINSCAN" "$C_LANG" files.txt $opts -outDir out -outScript parsed.tcl -silent >/dev/null 2>&1
  # shellcheck disable=SC2086
  "$TWINSCAN" "$C_LANG" files.txt $opts -usesave cache -outDir out -outScript loaded.tcl -silent \
    >stdout 2>stderr || fail "[$opts]: loading run failed"
  diff <(strip out/parsed.tcl) <(strip out/loaded.tcl) >/dev/null ||
    fail "[$opts]: loaded script differs from the parsed one"
  grep -q 'nbDupliRules [1-9]' out/loaded.tcl || fail "[$opts]: no set found"
  [ "$(grep -c '^Loading Twinner Data from cache for f' stdout)" = 3 ] || fail "[$opts]: loading lines"
done
grep -q '^set ::dupliFileLength(0) "0"$' out/loaded.tcl || fail "line count of a cached file"

# A kind renamed between the runs: its occurrences are dropped, named once per file.
sed 's/^Semicolon /Stop /; s/^str=Semicolon=/str=Stop=/' "$C_LANG" >renamed.txt
"$TWINSCAN" renamed.txt files.txt -usesave cache -outDir out -silent >/dev/null 2>stderr ||
  fail "renamed kind: status"
[ "$(grep -c '^No equivalence for logic token Semicolon in file cache/' stderr)" = 3 ] ||
  { fail "renamed kind not reported"; cat stderr; }
semis=$(grep -o ';' f1.c | wc -l)
got=$(tcl_eval out/_temp_.tcl '' 'puts [llength $::dupliFileSequences(0)]')
"$TWINSCAN" "$C_LANG" files.txt -outDir out -outScript parsed.tcl -silent >/dev/null 2>&1
want=$(tcl_eval out/parsed.tcl '' 'puts [llength $::dupliFileSequences(0)]')
[ "$got" = $((want - semis)) ] || fail "renamed kind: $got elements, expected $((want - semis))"

# Bad cache files: each is reported and left out, the others renumbered, and the run ends with 1.
while IFS='|' read -r edit message; do
  c_sources
  eval "$edit"
  st=0
  "$TWINSCAN" "$C_LANG" files.txt -usesave cache -outDir out -silent >/dev/null 2>stderr || st=$?
  [ "$st" = 1 ] || fail "[$edit]: status $st"
  grep -qF "$message" stderr || { fail "[$edit]: '$message' not reported"; cat stderr; }
  got=$(tcl_eval out/_temp_.tcl '' 'puts "$::dupliNbFiles $::dupliFilePath(0) $::dupliFilePath(1) $::nbDupliRules"')
  [ "$got" = "2 f1.c f3.c 1" ] || fail "[$edit]: files $got"
  grep -q '^Duplications result available ' out/_temp_.end || fail "[$edit]: end marker"
done <<'TABLE'
rm cache/1.txt|cache/1.txt: No such file or directory
sed -i '1s/^p=/q=/' cache/1.txt|bad first line for file cache/1.txt
sed -i '/^e$/,$d' cache/1.txt|No line e for file cache/1.txt
sed -i '2s/=.*/=-4/' cache/1.txt|Bad line in file cache/1.txt: ForLevelToken=-4
sed -i '2s/=.*/=1000/' cache/1.txt|Internal ERROR NBMAXLOGICTOKEN needs to be extended to 1001
sed -i '2s/=/ /' cache/1.txt|Bad line in file cache/1.txt: ForLevelToken
sed -i "$(($(wc -l <cache/1.txt) - 1))s/^[0-9]*/-1/" cache/1.txt|Bad line in file cache/1.txt: -1
sed -i '$d' cache/1.txt|Cache file cache/1.txt is cut short
sed -i '/^e$/q' cache/1.txt|Cache file cache/1.txt is cut short
sed -i '$s/ [0-9]*$/ 999999999/' cache/1.txt|Bad line in file cache/1.txt: s=
echo '1 2 3 4' >>cache/1.txt|Bad line in file cache/1.txt: 1 2 3 4
cp cache/1.txt old && "$TWINSCAN" "$C_LANG" files.txt -save cache -outDir out -silent >/dev/null; cp old cache/1.txt|Cache file cache/1.txt is not of the save that wrote its folder's index
TABLE

# An index cut short or damaged: no file is loaded, status 1.
while IFS='|' read -r edit message; do
  c_sources
  eval "$edit"
  st=0
  "$TWINSCAN" "$C_LANG" files.txt -usesave cache -outDir out -silent >/dev/null 2>stderr || st=$?
  [ "$st" = 1 ] || fail "[$edit]: status $st"
  grep -qF "$message" stderr || { fail "[$edit]: '$message' not reported"; cat stderr; }
  grep -q 'Loading Twinner Data' stderr && fail "[$edit]: a file was loaded"
  [ "$(tcl_eval out/_temp_.tcl '' 'puts $::dupliNbFiles')" = 0 ] || fail "[$edit]: files loaded"
done <<'TABLE'
sed -i '1s/.*/N999999999/' cache/__files__.txt|Cache index cache/__files__.txt is cut short
sed -i '$d' cache/__files__.txt|Cache index cache/__files__.txt is cut short
sed -i '$s/.*/x/' cache/__files__.txt|Bad line in file cache/__files__.txt: x
TABLE

# Two runs saving into one folder at once, over and over: they take turns, and what the folder
# holds is one save whole.
c_sources
printf 'f2.c\nf3.c\n' >two.txt
for round in 1 2 3 4 5 6 7 8 9 10; do
  "$TWINSCAN" "$C_LANG" files.txt -save cache -outDir out -silent >/dev/null 2>&1 &
  "$TWINSCAN" "$C_LANG" two.txt -save cache -outDir out -silent >/dev/null 2>&1 &
  wait
  "$TWINSCAN" "$C_LANG" files.txt -usesave cache -outDir out -silent >/dev/null 2>stderr ||
    { fail "round $round: a load of the shared folder failed"; cat stderr; break; }
done

# No index in the cache directory: no files, status 1.
c_sources
rm cache/__files__.txt
st=0
"$TWINSCAN" "$C_LANG" files.txt -usesave cache -outDir out -silent >/dev/null 2>stderr || st=$?
[ "$st" = 1 ] && grep -q '__files__.txt: No such file or directory' stderr ||
  fail "missing cache index: status $st"
grep -q '^Errors when searching results' out/_temp_.end || fail "missing cache index: end marker"

exit $((fails > 0))
