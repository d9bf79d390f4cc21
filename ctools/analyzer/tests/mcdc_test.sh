#!/usr/bin/env bash
# mrv_c -inst -cond (condition coverage): each decision of a table of statements is rewritten as its
# condition probe in the instrumented copy and described in the archive's MC/DC trailer; every
# instrumented copy builds with gcc against the test probe run time and behaves as the original.
source "$(dirname "$0")/inst_common.sh"
cd "$WORK"

# One source per row: the statement sits on line 4 of t(), the file's first component (number 1);
# its listing starts with the "Begin" line (1), so a control statement's own line is 2.
make_source() {
  cat <<C
#include <stdio.h>
#include <string.h>
int t(int a, int b, int x, int y, unsigned char c, char *p) { int r = 0;
$1
  return r;
}
int main(void) {
  char s[] = "a:b";
  int i;
  for (i = 0; i < 16; ++i)
    printf("%d ", t(i & 1, (i >> 1) & 1, (i >> 2) & 1, (i >> 3) & 1, (unsigned char)(i % 5), i & 4 ? s : 0));
  printf("\n");
  return 0;
}
C
}

# statement  ~~  a text of the instrumented copy  ~~  the description entries, "|" between them
n=0
while IFS= read -r row; do
  [ -z "$row" ] && continue
  n=$((n + 1))
  stmt=${row%%  ~~  *}
  rest=${row#*  ~~  }
  probe=${rest%%  ~~  *}
  descs=${rest#*  ~~  }
  make_source "$stmt" >c$n.c
  "$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst c$n.c >out$n 2>err$n || { fail "row $n ($stmt): mrv_c"; cat out$n err$n; continue; }
  grep -qF -- "$probe" c$n.inst.c || { fail "row $n ($stmt): no '$probe' in"; grep -A1 -F 'int r = 0 ;' c$n.inst.c; }
  got=$(awk '/^mcdc_description ::= \{$/ { on = 1; next } on && /^\}$/ { on = 0 } on' c$n.sta | sed 's/,$//' | paste -sd'|' -)
  [ "$got" = "$descs" ] || fail "row $n ($stmt): descriptions
   got      $got
   expected $descs"
  gcc -w -o orig$n c$n.c || { fail "row $n: original build"; continue; }
  gcc -w -I"$PROBE" -o inst$n c$n.inst.c "$PROBE/kvt_probe.c" || { fail "row $n ($stmt): instrumented build"; continue; }
  ./orig$n >orig$n.out
  KVT_PROBE_LOG=$WORK/log$n ./inst$n >inst$n.out
  cmp -s orig$n.out inst$n.out || fail "row $n ($stmt): output $(cat inst$n.out), expected $(cat orig$n.out)"
done <<'T'
if (a && b) r = 1;  ~~  if ( KVT_CM_0(0,t,1,4,2,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) )  ~~  {1, 1, "1:4:2:2:a:b:1:11:2:10:0-:(a && b)"}
while (!(x || y)) { x = 1; }  ~~  while ( KVT_CM_0(0,t,1,4,2,2,1, !  (KVT_EVAL_0(0, 0, x) || KVT_EVAL_0(0, 1, y))) )  ~~  {1, 1, "1:4:2:2:x:y:1:00:2:1-:01:( !(x || y))"}
if (!a) r = 4;  ~~  if ( KVT_CM_0(0,t,1,4,2,1,1, ! KVT_EVAL_0(0, 0, a)) )  ~~  {1, 1, "1:4:2:1:a:1:0:1:1:( !a)"}
if (a || b && c) r = 2;  ~~  (KVT_EVAL_0(0, 0, a) ||  (KVT_EVAL_0(0, 1, b) && KVT_EVAL_0(0, 2, c)))  ~~  {1, 1, "1:4:2:3:a:b:c:2:011:1--:2:00-:010:(a || (b && c))"}
int ok = a && b; r = ok;  ~~  int ok = KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) ;  ~~  {1, 1, "1:4:0:2:a:b:1:11:2:10:0-:(a && b)"}
int v[x && y]; r = sizeof v;  ~~  int v [ KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, x) && KVT_EVAL_0(0, 1, y))) ] ;  ~~  {1, 1, "1:4:0:2:x:y:1:11:2:10:0-:(x && y)"}
struct s { int m; } sv = { a || y }; r = sv.m;  ~~  sv = { KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, a) || KVT_EVAL_0(0, 1, y))) } ;  ~~  {1, 1, "1:4:0:2:a:y:2:01:1-:1:00:(a || y)"}
if ((unsigned char)c == 3 && p) r = 2;  ~~  (KVT_EVAL_0(0, 0, ( unsigned char ) c == 3) && KVT_EVAL_0(0, 1, p))  ~~  {1, 1, "1:4:2:2:(unsigned  char )c == 3:p:1:11:2:10:0-:((unsigned  char )c == 3 && p)"}
if ((char *)p && sizeof(int[3]) > 4) r = 3;  ~~  KVT_EVAL_0(0, 1, sizeof ( int [ 3 ] ) > 4)  ~~  {1, 1, "1:4:2:2:(char  *)p:sizeof(int  [3]) > 4:1:11:2:10:0-:((char  *)p && sizeof(int  [3]) > 4)"}
if (sizeof(struct q { int m; }) > 2 && a) r = 6;  ~~  KVT_EVAL_0(0, 0, sizeof ( struct q { int m ; } ) > 2)  ~~  {1, 1, "1:4:2:2:sizeof(struct q { int  m ;}  ) > 2:a:1:11:2:10:0-:(sizeof(struct q { int  m ;}  ) > 2 && a)"}
r = (a && b) == (x || y);  ~~  r = KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) == KVT_CM_0(1,t,1,4,0,2,2, (KVT_EVAL_0(1, 0, x) || KVT_EVAL_0(1, 1, y))) ;  ~~  {1, 1, "1:4:0:2:a:b:1:11:2:10:0-:(a && b)"}|{1, 1, "2:4:0:2:x:y:2:01:1-:1:00:(x || y)"}
if (sizeof(char (*)[]) > 0 && (x || y) == a) r = 7;  ~~  KVT_CM_0(1,t,1,4,2,2,2, (KVT_EVAL_0(1, 0, sizeof ( char ( * ) [ ] ) > 0) && KVT_EVAL_0(1, 1, KVT_CM_0(0,t,1,4,2,2,1, (KVT_EVAL_0(0, 0, x) || KVT_EVAL_0(0, 1, y))) == a)))  ~~  {1, 1, "1:4:2:2:x:y:2:01:1-:1:00:(x || y)"}|{1, 1, "2:4:2:2:sizeof(char  (*)[]) > 0:(x || y) == a:1:11:2:10:0-:(sizeof(char  (*)[]) > 0 && (x || y) == a)"}
if (p && strcmp(p, "a:b\"") != 0) r = 5;  ~~  KVT_EVAL_0(0, 1, (KVT_CALL(t,1,1,2,1),strcmp ( p , "a:b\"" ) )!= 0)  ~~  {1, 1, "1:4:2:2:p:strcmp(p, \"a\\:b\\\"\") != 0:1:11:2:10:0-:(p && strcmp(p, \"a\\:b\\\"\") != 0)"}
for (r = 0; r < 3 && (a || x); r++) { }  ~~  for ( r = 0 ; KVT_CM_0(0,t,1,4,2,3,1, (KVT_EVAL_0(0, 0, r < 3) &&  (KVT_EVAL_0(0, 1, a) || KVT_EVAL_0(0, 2, x)))) ; r ++ )  ~~  {1, 1, "1:4:2:3:r < 3:a:x:2:11-:101:2:100:0--:(r < 3 && (a || x))"}
do { r++; } while (r < 3 && a);  ~~  if (KVT_CM_0(0,t,1,4,2,2,1, (KVT_EVAL_0(0, 0, r < 3) && KVT_EVAL_0(0, 1, a))) )  ~~  {1, 1, "1:4:2:2:r < 3:a:1:11:2:10:0-:(r < 3 && a)"}
r = a ? b && x : !y;  ~~  r = a ? KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, b) && KVT_EVAL_0(0, 1, x))) : ! y ;  ~~  {1, 1, "1:4:0:2:b:x:1:11:2:10:0-:(b && x)"}
return strlen(p ? p : "") > 1 || x;  ~~  return KVT_CM_0(0,t,1,4,0,2,1, (KVT_EVAL_0(0, 0, (KVT_CALL(t,1,1,2,1),strlen ( p ? p : "" ) )> 1) || KVT_EVAL_0(0, 1, x))) ;  ~~  {1, 1, "1:4:0:2:strlen(p ? p \\: \"\") > 1:x:2:01:1-:1:00:(strlen(p ? p \\: \"\") > 1 || x)"}
T

# A decision over two lines, and the probe log of one run.
make_source 'if (a &&
      b) r = (x || !y) + 1;' >m.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst m.c >out 2>err || { fail "two lines: mrv_c"; cat out err; }
grep -qF 'if ( KVT_CM_0(0,t,1,4,2,2,1, (KVT_EVAL_0(0, 0, a) && KVT_EVAL_0(0, 1, b))) )' m.inst.c ||
  fail "two lines: $(grep -A2 'int r = 0 ;' m.inst.c)"
# The parentheses around a decision are part of its text: the probe takes their place.
grep -qF 'r = KVT_CM_0(0,t,1,5,0,2,2, (KVT_EVAL_0(0, 0, x) ||  ! KVT_EVAL_0(0, 1, y))) + 1 ;' m.inst.c ||
  fail "two lines, operand of +: $(grep -A2 'int r = 0' m.inst.c)"
gcc -w -I"$PROBE" -o m m.inst.c "$PROBE/kvt_probe.c" && gcc -w -o m0 m.c || fail "two lines: build"
./m0 >m0.out
KVT_PROBE_LOG=$WORK/mlog ./m >m.out
cmp -s m0.out m.out || fail "two lines: output differs"
# t(1, 1, 0, 0, ...) is the 4th call: a and b true, then x false and !y true.
awk '$1 == "CD1" && $2 == "t" { k++ } k == 4 && ($1 == "EVAL" || $1 == "CM")' mlog | head -6 |
  awk '{ printf "%s%s", sep, $0; sep = "," }' >seq
[ "$(cat seq)" = "EVAL 0 0 1,EVAL 0 1 1,CM 0 t 1 4 2 2 1 1,EVAL 0 0 0,EVAL 0 1 0,CM 0 t 1 5 0 2 2 1" ] ||
  fail "probe log: $(cat seq)"
# The function's condition count and nesting reach kvt_func (and through it the header).
printf 'proc Instrument {} { global kvt_func; set f [open kvt_func.txt w]; puts $f [lindex $kvt_func 0]; close $f }\n' >kf.tcl
MRV_INSTRUMENT_TCL=$WORK/kf.tcl "$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst m.c >out 2>err || fail "kvt_func run"
grep -q '^t 1 .* 2 0$' kvt_func.txt || fail "kvt_func: $(cat kvt_func.txt)"
grep -q '{0 4 1 2 1 11}' kvt_func.txt || fail "kvt_func vectors: $(cat kvt_func.txt)"

# The outside preprocessor: a condition from a macro is described and probed as expanded.
make_source '#define POS(v) ((v) > 0)
if (POS(a) && b) r = 1;' >mac.c
"$INSTALL/bin/mrv_c" -nodate -cond -inst mac.c >out 2>err || { fail "macro: mrv_c"; cat out err; }
grep -qF 'if ( KVT_CM_0(0,t,1,5,2,2,1, (KVT_EVAL_0(0, 0, ( ( a ) > 0 )) && KVT_EVAL_0(0, 1, b))) )' mac.inst.c ||
  fail "macro: $(grep -A1 'int r = 0 ;' mac.inst.c)"
grep -qF '{1, 1, "1:5:2:2:((a) > 0):b:1:11:2:10:0-:(((a) > 0) && b)"}' mac.sta || fail "macro: description"
gcc -w -o mac0 mac.c && gcc -w -I"$PROBE" -o mac mac.inst.c "$PROBE/kvt_probe.c" || fail "macro: build"
[ "$(./mac0)" = "$(./mac)" ] || fail "macro: output differs"

# Where C wants a constant a probe would not compile: static initialisers, struct bodies (bit-field
# widths, member sizes), case labels and operands over constants alone (array sizes, designators,
# a built-in's constant argument) keep their decisions as written; a variable array size is a
# decision.
make_source 'static int s = (1 || 0) + 1;
  int v[1 && 1] = { 0 };
  int w[a || b];
  struct bw { int m : (1 && 1) + 1; int n[2 && 1]; } bv = { 1, { 0, 0 } };
  switch (a) { case 1 && 1: r = 1; break; case (0 || 2) + 1: r = 2; break; }
  int d[4] = { [(1 && 1) + 1] = 7 };
  r += s + v[0] + bv.m + (int)sizeof w + d[2] + __builtin_choose_expr((1 || 0) + 1, 1, 0);' >const.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst const.c >out 2>err || { fail "constants: mrv_c"; cat out err; }
[ "$(grep -o 'KVT_CM_0' const.inst.c | wc -l)" = 1 ] || fail "constants: $(grep -A6 'int r = 0 ;' const.inst.c)"
grep -qF 'int w [ KVT_CM_0(0,t,1,6,0,2,1,' const.inst.c || fail "constants: variable size not a decision"
gcc -w -o const0 const.c && gcc -w -I"$PROBE" -o const const.inst.c "$PROBE/kvt_probe.c" || fail "constants: build"
[ "$(./const0)" = "$(./const)" ] || fail "constants: output differs"

# Texts of type names that no compiler takes in a decision: an array of unknown size.
printf 'int t(void) { int r = 0;\nif (sizeof(int[]) > 0 && r) r = 1;\nreturn r; }\n' >arr.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst arr.c >out 2>err || fail "int[]: mrv_c"
grep -qF '{1, 1, "1:2:2:2:sizeof(int  []) > 0:r:1:11:2:10:0-:(sizeof(int  []) > 0 && r)"}' arr.sta ||
  fail "int[]: $(grep -A2 'mcdc_description ::= {' arr.sta)"

# A decision whose condition vectors would run into the hundreds of thousands is left as it is,
# with a warning, and the run ends normally.
big=$(printf '(a || b) && %.0s' $(seq 18))
make_source "if ((($big x) + 1) && y) r = 9;" >big.c
timeout 60 "$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst big.c >out 2>err || fail "large decision: status $?"
[ "$(cat out err | grep -c 'too many condition combinations')" = 1 ] || fail "large decision: warnings $(cat out err)"
# The enclosing decision takes it as one condition.
grep -q 'KVT_CM_0(0,t,1,4,2,2,1, (KVT_EVAL_0(0, 0, ( ( ( a || b )' big.inst.c || fail "large decision: $(grep -A1 'int r = 0 ;' big.inst.c)"
[ "$(grep -o 'KVT_CM_0' big.inst.c | wc -l)" = 1 ] || fail "large decision: rewritten"
gcc -w -I"$PROBE" -fsyntax-only big.inst.c || fail "large decision: copy does not compile"

# Long lists inside a body (generated tables, long argument lists) are read in linear time.
awk 'BEGIN {
  printf "int sum(int n, ...) { return n; }\nint f(int i) {\n  static const int tab[] = {"
  for (k = 0; k < 50000; k++) printf "%s%d", k ? ", " : "", k % 997
  printf "};\n  int loc[] = {"
  for (k = 0; k < 5000; k++) printf "%si + %d", k ? ", " : "", k
  printf "};\n  return tab[i] + loc[i %% 5000] + sum(3"
  for (k = 0; k < 5000; k++) printf ", i > %d", k
  printf ") + (i > 3 && i < 9);\n}\n"
}' >long.c
timeout 30 "$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst long.c >out 2>err || fail "long lists: status $?"
[ "$(grep -o 'KVT_CM_0' long.inst.c | wc -l)" = 1 ] || fail "long lists: condition probes"

# Syntax errors inside decisions: the trees the parser drops are freed (the sanitizers would
# report otherwise) and the decisions after the errors are still written.
make_source 'if (a && ) r = 1;
  r = a && b + ;
  r = a || ;
  if ((a || b) && !(a && b)) r = 2;' >broken.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -cond -inst broken.c >out 2>err
st=$?
[ "$st" = 1 ] || fail "syntax errors: status $st"
grep -q 'Sanitizer' out err && fail "syntax errors: $(grep -m3 Sanitizer out err)"
grep -qF 'if ( KVT_CM_0(0,t,1,7,' broken.inst.c || fail "syntax errors: no probe after them"

# Without -cond no decision is rewritten and the trailer holds none.
make_source 'if (a && b) r = 1;' >off.c
"$INSTALL/bin/mrv_c" -nocccp -nodate -inst off.c >out 2>err || fail "no -cond: run"
grep -q 'KVT_CM_0' off.inst.c && fail "no -cond: a condition probe was written"
grep -q '^if ( a && b ) ' off.inst.c || fail "no -cond: $(grep -A1 'int r = 0 ;' off.inst.c)"
grep -q 'mcdc_description ::= {' off.sta && fail "no -cond: MC/DC trailer written"
grep -q 'KVT_MCDC_DEF_0' off.inst.c && fail "no -cond: condition tables declared"

[ -z "$(ls -A "$WORK/tmp")" ] || fail "temporary files left: $(ls "$WORK/tmp")"
[ "$fails" = 0 ] && echo "mcdc_test: all $n rows passed"
exit $((fails > 0))
