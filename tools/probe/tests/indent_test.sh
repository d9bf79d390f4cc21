#!/usr/bin/env bash
# The indentation word every hook receives is the line's indentation itself: the same value for a
# written function head and one made by an alias, and for the case and default probes, whether
# the label is written or made by an alias.
source "$(dirname "$0")/common.sh"

cd "$WORK"
# Hooks that show the word's value, blanks as '.' and tabs as '>'.
cat >hooks.tcl <<'EOF'
source [file join [file dirname [info script]] echo.tcl]
proc shown {indent} { return "\[[string map [list " " . "\t" >] $indent]\]" }
proc FunctionBeginning {name line scope indent} { return "/* FB[shown $indent] */" }
proc DecisionPath {line kind path label indent switch} { return "/* DP $kind[shown $indent] */" }
EOF
cp "$FIX/echo_hooks.tcl" echo.tcl
printf 'METHOD($$)|function{\nOTHERWISE|default\n' >heads.al

# what | source (printf %b) | the hook's word as shown
while IFS='|' read -r what source word; do
  printf '%b' "$source" >t.c
  "$INSTALL/bin/mvprobe" t.c -lang C -tcl hooks.tcl -alias heads.al -batch >out 2>&1 ||
    { fail "$what: status $?"; cat out; continue; }
  got=$(grep -o "/\* ${word%%[*}\[[^]]*\] \*/" t.inst.c | head -1)
  [ "$got" = "/* $word */" ] || fail "$what: '$got', expected '/* $word */'"
done <<'TABLE'
written head|  int f(int k) {\n  return k;\n  }\n|FB[..]
aliased head|  METHOD(f)\n  return 0;\n  }\n|FB[..]
written head, tab|\tint f(int k) {\n\treturn k;\n\t}\n|FB[>]
aliased head, tab|\tMETHOD(f)\n\treturn 0;\n\t}\n|FB[>]
written head, no indentation|f(k){\nreturn k;\n}\n|FB[]
aliased head, no indentation|METHOD(f)\nreturn 0;\n}\n|FB[]
case|int f(int k) {\n  switch (k) {\n  case 1:\n    k = 2;\n  }\n  return k;\n}\n|DP Case[....]
case, no indentation|int f(int k) {\nswitch (k) {\ncase 1:\nk = 2;\n}\nreturn k;\n}\n|DP Case[.]
written default|int f(int k) {\n  switch (k) {\n  default:\n    k = 2;\n  }\n  return k;\n}\n|DP Else-Case[..>]
aliased default|int f(int k) {\n  switch (k) {\n  OTHERWISE:\n    k = 2;\n  }\n  return k;\n}\n|DP Else-Case[..>]
missing default|int f(int k) {\n  switch (k) {\n  }\n  return k;\n}\n|DP Else-Case[..>]
default, no indentation|int f(int k) {\nswitch (k) {\ndefault:\nk = 2;\n}\nreturn k;\n}\n|DP Else-Case[]
TABLE

exit $((fails > 0))
