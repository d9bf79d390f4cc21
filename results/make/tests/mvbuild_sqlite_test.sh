#!/usr/bin/env bash
# mvbuild over real code: the SQLite amalgamation built with the shipped build action and the
# real analyzers; the results the build loaded (its "morvane") hold exactly the functions that
# mrv_c's archive lists. Then the same source as a C++ project (qa_cpp_scan and qa_cpp_graph):
# its results hold a function for every row of functions.dat, once per name in its file. The
# source comes from scripts/fetch-sqlite.sh; skipped (77) without it.
set -u
INSTALL=${MRV_INSTALL_DIR:?}
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
sqlite=$(bash "$MRV_SOURCE_DIR/scripts/fetch-sqlite.sh") || mrv_skip "no SQLite amalgamation"
mrv_scratch WORK
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# A scratch installation around the real mvbuild, with one more action, "check": the build, and
# at its end on the standard output the names of the functions in the loaded results (those the
# sources define: the functions they only call stand in the results as external ones), and the
# places (start offsets) of the functions and methods with a source file.
INST=$WORK/inst
mkdir -p "$INST/bin" "$INST/Scripts/check" "$INST/etc"
cp "$INSTALL/bin/mvbuild" "$INST/bin/"
ln -s "$INSTALL/lib" "$INST/lib"
for entry in "$INSTALL"/Scripts/*; do ln -s "$entry" "$INST/Scripts/"; done
ln -s "$INSTALL/data" "$INST/data"
cp "$INSTALL/etc/settings.ini" "$INST/etc/"
cat >"$INST/Scripts/check/check.tcl" <<'TCL'
namespace eval check {}
rename NotifyEnd check::NotifyEnd
proc NotifyEnd {flag} {
    foreach project [tclapi::assoc [lindex $::morvane 0] project] {
        foreach component [tclapi::assoc $project component] {
            set class [tclapi::class $component]
            if {$class eq "Function" && ![tclapi::call $component IsExternal]} {
                puts "function [tclapi::get $component name]"
            }
            if {$class in {Function Method} && [tclapi::assoc $component sourceFile] ne ""} {
                puts "at [tclapi::get $component start]"
            }
        }
    }
    check::NotifyEnd $flag
}
source [file join $::ScriptsDirectory build build.tcl]
TCL

PROJECT=$WORK/sqlite
mkdir -p "$PROJECT"
ln -s "$sqlite" "$PROJECT/sqlite3.c"
source "$(dirname "$0")/project_file.sh"
mvbuild_project_file "$PROJECT/sqlite.wkp" "DATA_DIR data
LANGUAGE c
DIALECT gnu
MODULES audit
TOOLS_DIR $INSTALL/bin" sqlite3.c

"$INST/bin/mvbuild" "$PROJECT/sqlite.wkp" check >"$WORK/out" 2>"$WORK/err"
st=$?
[ "$st" = 0 ] || { fail "status $st"; tail -5 "$WORK/err"; tail -5 "$PROJECT/data/build.log"; }
grep -qxF 'prop 1 0 "@MRV:STATE_audit" "ok"' "$PROJECT/sqlite.wkp" || fail "STATE_audit"
head -1 "$PROJECT/data/sqlite.chk" 2>/dev/null | grep -qx 'VQL VIEW' || fail "no violation table"

# The archive's component list: the lines after "*CM*" and its version line, up to "*MO*".
awk '/^\*CM\*$/ { list = 1; getline; next } /^\*MO\*$/ { exit } list { print $1 }' \
  "$PROJECT/data/sqlite3.sta" | sort -u >"$WORK/archive.txt"
sed -n 's/^function //p' "$WORK/out" | sort -u >"$WORK/loaded.txt"
count=$(wc -l <"$WORK/archive.txt")
[ "$count" -gt 1000 ] || fail "the archive lists $count functions"
diff "$WORK/archive.txt" "$WORK/loaded.txt" >"$WORK/diff" ||
  fail "loaded functions differ from the archive's: $(head -5 "$WORK/diff")"

# The C++ project.
CPP=$WORK/sqlitecpp
mkdir -p "$CPP"
ln -s "$sqlite" "$CPP/sqlite3.c"
mvbuild_project_file "$CPP/sqlite.wkp" "DATA_DIR data
LANGUAGE cpp
PARSER_CONFIG $MRV_SOURCE_DIR/bench/lib/qa_cpp_sqlite.conf
MODULES audit
TOOLS_DIR $INSTALL/bin" sqlite3.c
"$INST/bin/mvbuild" "$CPP/sqlite.wkp" check >"$WORK/cppout" 2>"$WORK/cpperr"
st=$?
[ "$st" = 0 ] || { fail "C++: status $st"; tail -5 "$WORK/cpperr"; tail -5 "$CPP/data/build.log"; }
[ -s "$CPP/data/functions_call.graph" ] || fail "C++: no call graph"
sed -n 's/^at //p' "$WORK/cppout" | sort >"$WORK/cpploaded.txt"
# The table's rows: the start, then the name (its signature, else its function column) in its
# file.
awk -F'\t' 'names { for (i = 1; i <= NF; i++) at[$i] = i; names = 0; next }
  /^COLUMNS / { names = 1; next }
  data { key = $at["funcsig"] != "\"\"" ? $at["funcsig"] : $at["function"]
         print $at["start"] "\t" $at["module"] "/" key }
  $0 == "DATA" { data = 1 }' "$CPP/data/functions.dat" | sort >"$WORK/cpprows.txt"
rows=$(wc -l <"$WORK/cpprows.txt")
loaded=$(wc -l <"$WORK/cpploaded.txt")
[ "$rows" -gt 1000 ] || fail "C++: functions.dat holds $rows rows"
# Every loaded function stands at a row; a row without one defines again a name of its file
# that another row's loaded function has (the other branch of a conditional, an unreadable
# definition), which the results keep once.
cut -f1 "$WORK/cpprows.txt" | sort >"$WORK/cppstarts.txt"
extra=$(comm -23 "$WORK/cpploaded.txt" "$WORK/cppstarts.txt" | wc -l)
[ "$extra" = 0 ] || fail "C++: $extra loaded functions at no row of functions.dat"
awk -F'\t' 'NR == FNR { loaded[$1] = 1; next } { if ($1 in loaded) kept[$2] = 1; else left[$2] = 1 }
  END { for (k in left) if (!(k in kept)) print k }' "$WORK/cpploaded.txt" "$WORK/cpprows.txt" \
  >"$WORK/cpplost.txt"
[ ! -s "$WORK/cpplost.txt" ] || fail "C++: functions not loaded: $(head -3 "$WORK/cpplost.txt")"

[ "$fails" = 0 ] || exit 1
echo "mvbuild over SQLite: $count functions built and loaded; as C++, $loaded of $rows rows"
