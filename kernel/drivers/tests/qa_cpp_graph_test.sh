#!/usr/bin/env bash
# qa_cpp_graph end to end: command lines and their exit statuses, the refused data directory,
# the function, variable and inheritance tables and the call view of small applications.
set -u
install=${MRV_INSTALL_DIR:?}
graph=$install/bin/qa_cpp_graph
app=$(cd "$(dirname "$0")/fixtures/graph" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
out=$work/out

# --- expected status|arguments|text the output must hold ("OUT" is a fresh data directory)
while IFS='|' read -r expected args text; do
  [ -z "$expected" ] && continue
  rm -rf "$out" && mkdir "$out"
  eval "set -- ${args//OUT/\"$out\"}"
  "$graph" "$@" >"$work/stdout" 2>"$work/stderr"
  st=$?
  [ "$st" = "$expected" ] || { fail "'$args': status $st, expected $expected"; cat "$work/stderr"; }
  [ -z "$text" ] || grep -qF -- "$text" "$work/stdout" "$work/stderr" || fail "'$args': no '$text'"
done <<EOF_CASES
1||no application directory
0|-h|usage:
0|-help|usage:
1|-a $app|no data directory
1|-a $app -d OUT -t calls|usage:
1|-a $app -d OUT -v 4|bad value 4
1|-a $app -d OUT -v|needs a value
1|-a $app -d $work/none|not a directory
1|-a $work/none -d OUT|not a directory
0|-a $app -d OUT -v 2|
0|-a $app -d OUT -v2|
0|-x word -d OUT -a $app|unknown option -x
0|-a $app -d OUT -t call|
EOF_CASES

# --- an application folder written with a trailing slash: paths in messages and tables
# do not double it
rm -rf "$out" && mkdir "$out"
"$graph" -a "$app/" -d "$out" -t all -v1 >"$work/stdout" 2>&1 || fail "-a with a trailing slash: status $?"
grep -q "$app//" "$work/stdout" "$out"/*.dat && fail "-a with a trailing slash: doubled slash"

# --- -t calls is refused before anything is written
rm -rf "$out" && mkdir "$out"
"$graph" -a "$app" -d "$out" -t calls >/dev/null 2>&1
[ -z "$(ls "$out")" ] || fail "-t calls wrote $(ls "$out")"

# --- a data directory that cannot be written: the message, status 1, nothing written
if [ "$(id -u)" != 0 ]; then
  rm -rf "$out" && mkdir "$out" && chmod a-w "$out"
  "$graph" -a "$app" -d "$out" -t all >"$work/stdout" 2>&1 && fail "read-only data directory: status 0"
  grep -q "cannot write into the data directory" "$work/stdout" || fail "read-only: no message"
  [ -z "$(ls "$out")" ] || fail "read-only: wrote $(ls "$out")"
  chmod u+w "$out"
fi

# --- the tables of the application
rm -rf "$out" && mkdir "$out"
"$graph" -a "$app" -d "$out" -t all >"$work/stdout" 2>"$work/stderr" || fail "-t all: status $?"
for t in var.dat funcs.dat inh.dat functions_call.graph; do [ -f "$out/$t" ] || fail "no $t"; done
[ -f "$out/functions_call.graph.err" ] && fail "the diagnostics file stays below verbosity 3"
rows() { sed '1,/^DATA$/d' "$out/$1" | sed "s|\"$app/|\"|" | cut -f"$2"; }
# class, parent_class, attribute; each base clause with its own place
expected_inh=$'D\tC\tprotected\nD\tB\tpublic\nE\tB\tprivate'
got=$(rows inh.dat 6-8 | tr -d '"')
[ "$got" = "$expected_inh" ] || fail "inh.dat rows: $got"
[ "$(rows inh.dat 3 | sort -u | wc -l)" = 3 ] || fail "inh.dat: base clauses share a place"
# class, name, signature, return, type, storage, params, is_definition
got=$(rows funcs.dat 7-14 | tr -d '"' | sort)
expected_funcs=$(sort <<'EOT'
B	f		int	public-method		0	0
D	area	int	int	public-method		1	1
	plain	int	int	single-function		1	1
D	hide		void	private-method		0	0
D	get		const int	public-method		0	0
N	inner	char, int*	int	single-function		2	1
E	run		void	public-method		0	0
EOT
)
[ "$got" = "$expected_funcs" ] || { fail "funcs.dat rows"; diff <(echo "$expected_funcs") <(echo "$got"); }
# The merged member keeps its declaration's node and takes the definition's place.
area=$(sed '1,/^DATA$/d' "$out/funcs.dat" | grep '"area"')
[ "$(cut -f1 <<<"$area")" = 2 ] || fail "area: node $(cut -f1 <<<"$area"), expected 2"
cut -f2 <<<"$area" | grep -q 'shapes.cpp' || fail "area: not at its definition"
# Nodes are numbered once each, from 1.
[ "$(rows funcs.dat 1 | sort -n | tr '\n' ' ')" = "1 2 3 4 5 6 7 " ] || fail "nodes: $(rows funcs.dat 1 | tr '\n' ' ')"
# Header lines of the tables.
sed -n 3p "$out/funcs.dat" | grep -q $'^node\tmodule\tstart\tstart_char\tstop\tstop_char\tclass\tname\tsignature\treturn\ttype\tstorage\tparam_number\tis_definition$' || fail "funcs.dat columns"
sed -n 2p "$out/var.dat" | grep -qx 'COLUMNS 15' || fail "var.dat header"

# --- shapes of declarations: merging, access defaults, names, and bases that give no row
edges=$(cd "$(dirname "$0")/fixtures/graph_edges" && pwd)
rm -rf "$out" && mkdir "$out"
"$graph" -a "$edges" -d "$out" -t all >"$work/stdout" 2>"$work/stderr" || fail "edges: status $?"
grep -q "ERROR: Attempt to create circular inheritance in file $edges/edges.cpp in line 10" \
  "$work/stderr" || fail "edges: circular inheritance not reported"
got=$(sed '1,/^DATA$/d' "$out/inh.dat" | cut -f6-8 | tr -d '"' | sort)
expected=$(printf 'P\tA::B\tpublic\nQ\tTp< int   >\tpublic\nX\tY\tprivate')
[ "$got" = "$expected" ] || { fail "edges: inh.dat"; diff <(echo "$expected") <(echo "$got"); }
# class, name, signature, return, type, storage, params, is_definition
got=$(sed '1,/^DATA$/d' "$out/funcs.dat" | cut -f7-14 | tr -d '"' | sort)
expected=$(sort <<'EOT'
A::B	f		int	method-definition		0	1
B	f		int	public-method		0	0
K	g	void	int	private-method		0	0
K	h	char	int	private-method		1	0
K	h	int	int	private-method		1	0
K	K::K			private-method		0	1
R	operator +	int	int	public-method		1	0
S	pub		int	public-method		0	0
unique::N	hidden		int	single-function		0	1
Late	early		void	protected-method		0	1
	add	const int	int	single-function		1	1
EOT
)
[ "$got" = "$expected" ] || { fail "edges: funcs.dat"; diff <(echo "$expected") <(echo "$got"); }
# A definition read before its class: its access is not known yet.
rm -rf "$out" && mkdir "$out"
"$graph" -a "$edges" -d "$out" -t all -f a_early.cpp >/dev/null 2>&1 || fail "filter: status $?"
sed '1,/^DATA$/d' "$out/funcs.dat" | grep -q $'"Late"\t"early"\t""\t"void"\t"method-definition"' ||
  fail "lone out-of-class definition: $(cat "$out/funcs.dat")"

# --- the call view: callees, a virtual call over two overloads, a library node for two callers,
# rows of definitions that call nothing; the diagnostics of an undeclared argument
calls=$(cd "$(dirname "$0")/fixtures/graph_calls" && pwd)
rm -rf "$out" && mkdir "$out"
"$graph" -a "$calls" -d "$out" -v3 -G release >"$work/stdout" 2>"$work/stderr" || fail "calls: status $?"
view=$out/functions_call.graph
sed -n 2p "$view" | grep -qE '^DATE string "[0-9]{4}\.[0-9]{2}\.[0-9]{2} [0-9:]{8}"$' || fail "calls: DATE line"
got=$(sed -n '3,6p;/^DATA$/q' "$view")
expected=$(printf 'TITLE string "Functions Call Graph %s"\nAPPLICATION string "%s"\nCONFIG string "release"\nCOLUMNS 8' "$calls" "$calls")
[ "$got" = "$expected" ] || fail "calls: header: $got"
got=$(sed '1,/^DATA$/d' "$view" | sort)
expected=$(sort <<'EOT'
7	"log_line"	5	""	0	0	0	0
1	"Shape::area (int)"	4	"./calls.cpp"	51	103	3	4
2	"Shape::area (char*)"	4	"./calls.cpp"	104	145	0	0
5	"report ()"	1	"./calls.cpp"	217	263	10	7
6	"Shape::area"	6	""	0	0	0	1
6	"Shape::area"	6	""	0	0	0	2
4	"helper (int)"	1	"./calls.cpp"	19	50	0	0
3	"Shape::draw ()"	4	"./calls.cpp"	146	216	8	7
3	"Shape::draw ()"	4	"./calls.cpp"	146	216	7	6
3	"Shape::draw ()"	4	"./calls.cpp"	146	216	6	1
EOT
)
[ "$got" = "$expected" ] || { fail "calls: rows"; diff <(echo "$expected") <(echo "$got"); }
grep -qF "Undefined object: \"missing\" in file $calls/calls.cpp (at line 5)" "$out/functions_call.graph.err" ||
  fail "calls: undeclared argument not reported"
[ "$(grep -cE '^(Start|End) calls$' "$work/stderr")" = 2 ] || fail "calls: call pass not framed"
rm -rf "$out" && mkdir "$out"
"$graph" -a "$calls" -d "$out" >/dev/null 2>&1 || fail "calls without -G: status $?"
sed -n 5p "$out/functions_call.graph" | grep -qx 'COLUMNS 8' || fail "calls: CONFIG line without -G"

# --- an output that cannot be opened is reported and fails the run
rm -rf "$out" && mkdir -p "$out/funcs.dat"
"$graph" -a "$app" -d "$out" -t all >"$work/stdout" 2>"$work/stderr" && fail "unwritable funcs.dat: status 0"
grep -qF "$out/funcs.dat" "$work/stdout" || fail "unwritable funcs.dat: path not shown"
grep -q "Error opening file:" "$work/stderr" || fail "unwritable funcs.dat: reason not shown"
[ -s "$out/inh.dat" ] || fail "unwritable funcs.dat: the other tables were not written"

# --- with a list file, modules not to be parsed are reloaded from the audit library's cache
scan=$install/bin/qa_cpp_scan
if [ -x "$scan" ]; then
  printf 'VQL VIEW\nCOLUMNS 2\nmodule\tstate\nstring\tinteger\nDATA\n"shapes.h"\t1\n"shapes.cpp"\t1\n' >"$work/list.tab"
  rm -rf "$out" && mkdir "$out"
  "$scan" -a "$app" -d "$out" -m "$(dirname "$0")/fixtures/checks.cfg" -l "$work/list.tab" >/dev/null 2>&1 || fail "cache: qa_cpp_scan status $?"
  "$graph" -a "$app" -d "$out" -t all -l "$work/list.tab" >/dev/null 2>&1 || fail "cache: parsed run status $?"
  cp "$out/funcs.dat" "$work/funcs.parsed"
  cp "$out/var.dat" "$work/var.parsed"
  sed '2d' "$out/functions_call.graph" >"$work/calls.parsed"
  sed -i 's/\t1$/\t2/' "$work/list.tab"
  "$graph" -a "$app" -d "$out" -t all -l "$work/list.tab" >"$work/stdout" 2>"$work/stderr" || fail "cache: reload status $?"
  # Two modules, each reloaded once per pass.
  [ "$(grep -c '^Loading information from cache' "$work/stdout")" = 4 ] || fail "cache: not reloaded"
  cmp -s "$out/funcs.dat" "$work/funcs.parsed" || fail "cache: funcs.dat differs from the parsed run"
  cmp -s "$out/var.dat" "$work/var.parsed" || fail "cache: var.dat differs from the parsed run"
  sed '2d' "$out/functions_call.graph" | cmp -s - "$work/calls.parsed" || fail "cache: call view differs"
  # A missing saved tree is reported and ends the pass: the modules after it are not read.
  rm -f "$out"/cache/shapes.h.adt_cpp.dmp
  "$graph" -a "$app" -d "$out" -t all -l "$work/list.tab" >"$work/stdout" 2>"$work/stderr" || fail "cache: missing tree status $?"
  grep -q "cache file open problem: $out/cache/shapes.h.adt_cpp.dmp" "$work/stderr" || fail "cache: missing tree not reported"
  grep -q 'shapes.cpp' "$work/stdout" && fail "cache: a module after the missing tree was read"
  [ "$(sed '1,/^DATA$/d' "$out/funcs.dat" | wc -l)" = 0 ] || fail "cache: rows without any tree"
fi

# --- syntax errors: 24 shown per module, the 25th announces the rest and the total follows the
# parse; each module counts anew
mkdir -p "$work/bad"
for i in $(seq 1 30); do echo "int f$i( { ;"; done >"$work/bad/a.cpp"
for i in 1 2 3; do echo "int g$i( { ;"; done >"$work/bad/b.cpp"
rm -rf "$out" && mkdir "$out"
"$graph" -a "$work/bad" -d "$out" -v1 >"$work/stdout" 2>&1 || fail "syntax errors: status $?"
[ "$(grep -c "a.cpp:[0-9]*:[0-9]*: syntax error" "$work/stdout")" = 24 ] || fail "syntax errors: a.cpp"
[ "$(grep -c "a.cpp: too many syntax errors" "$work/stdout")" = 1 ] || fail "syntax errors: no limit"
[ "$(grep -c "b.cpp:[0-9]*:[0-9]*: syntax error" "$work/stdout")" = 3 ] || fail "syntax errors: b.cpp"
[ "$(grep -c "a.cpp: 30 syntax errors in all" "$work/stdout")" = 1 ] || fail "syntax errors: no total"
grep -q "b.cpp: .* syntax errors in all" "$work/stdout" && fail "syntax errors: a total below the limit"
"$graph" -a "$work/bad" -d "$out" >"$work/stdout" 2>&1 || fail "syntax errors -v0: status $?"
grep -q "syntax error" "$work/stdout" && fail "syntax errors shown at verbosity 0"

# --- verbosity 3 keeps the diagnostics file
rm -rf "$out" && mkdir "$out"
"$graph" -a "$app" -d "$out" -v3 >/dev/null 2>&1 || fail "-v3: status $?"
[ -f "$out/functions_call.graph.err" ] || fail "-v3: no diagnostics file"

[ $fails = 0 ] && echo "ok"
exit $((fails > 0))
