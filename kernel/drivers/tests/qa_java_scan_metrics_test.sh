#!/usr/bin/env bash
# qa_java_scan's Java metrics as the module, classes and functions tables give them for small
# sources (fixtures/java_metrics): class contents, line, comment and statement counts with the
# statement options, imports, signatures and the identification of each row.
set -u
source "${MRV_SOURCE_DIR:?}/tests/support/lib.sh"
scan=${MRV_INSTALL_DIR:?}/bin/qa_java_scan
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
mrv_scratch work
cp -r "$fixtures/java_metrics" "$work/app"

# selection OPTION: every metric of these families with wide bounds, the statement metrics with
# OPTION (a typed value such as "STRING no_null_stat", or nothing).
selection() {
  local level name
  while read -r level name; do
    case $name in
      *_stat | *_stat_old) echo "METRIC $level $name MINMAX 0 100000 $1" ;;
      *) echo "METRIC $level $name MINMAX 0 100000" ;;
    esac
  done <<EOF
module md_line_old
module md_comm_old
module md_stat_old
module md_dclstat
module md_parse
module md_import_pack
module md_import_demd
module md_import_type
module md_class
module md_interf
classes cl_line
classes cl_comm
classes cl_stat
classes cl_dclstat
classes cl_parse
classes cl_interf
classes cl_extend
classes cl_field
classes cl_field_final
classes cl_field_static
classes cl_field_const
classes cl_field_nostat
classes cl_field_priv
classes cl_field_prot
classes cl_field_publ
classes cl_field_pack
classes cl_meth
classes cl_meth_static
classes cl_meth_nostat
classes cl_meth_abstract
classes cl_meth_native
classes cl_meth_priv
classes cl_meth_prot
classes cl_meth_publ
classes cl_meth_pack
classes cl_subclass
functions lc_line
functions lc_comm
functions lc_stat
functions lc_dclstat
functions lc_parse
functions ic_param
functions ic_except
EOF
  printf '%s\n' "METRIC module module" "METRIC module mtime" "METRIC module package" \
    "METRIC classes module" "METRIC classes class" "METRIC classes scope" \
    "METRIC functions module" "METRIC functions method" "METRIC functions class"
}

# run NAME OPTION: analyses the application into $work/NAME with that statement option.
run() {
  selection "$2" >"$work/$1.cfg"
  "$scan" -a "$work/app" -d "$work/$1" -m "$work/$1.cfg" >"$work/$1.out" 2>&1 ||
    mrv_fail "run $1: status $? $(cat "$work/$1.out")"
}

# check NAME: each line "table key column expected" of the input against run NAME's tables.
check() { mrv_table_checks "$work/$1"; }

run plain ""
run nonull "STRING no_null_stat"
run nodecl "STRING no_decl_stat"

check plain <<'EOF'
classes a/b/C.java|C cl_extend 1
classes a/b/C.java|C cl_interf 2
classes Faces.java|Faces cl_interf 3
classes Faces.java|Faces cl_extend 0
classes a/b/C.java|C cl_field 2
classes a/b/C.java|C cl_field_final 2
classes a/b/C.java|C cl_field_const 2
classes a/b/C.java|C cl_field_static 0
classes a/b/C.java|C cl_field_pack 2
classes Faces.java|Faces cl_field_const 1
classes Faces.java|Faces cl_field_publ 1
classes Faces.java|Faces cl_field_pack 0
classes Faces.java|Faces cl_meth_abstract 1
classes Faces.java|Faces cl_meth_publ 1
classes Faces.java|Faces cl_meth_nostat 1
classes Faces.java|Hidden cl_field_publ 0
classes Faces.java|Hidden cl_field_pack 1
classes Faces.java|Hidden cl_meth_publ 0
classes Faces.java|Hidden cl_meth_pack 1
classes a/b/C.java|C cl_subclass 3
classes a/b/C.java|D cl_subclass 1
classes Members.java|Members cl_field 5
classes Members.java|Members cl_field_publ 1
classes Members.java|Members cl_field_prot 1
classes Members.java|Members cl_field_priv 1
classes Members.java|Members cl_field_pack 2
classes Members.java|Members cl_field_static 1
classes Members.java|Members cl_field_nostat 4
classes Members.java|Members cl_field_final 1
classes Members.java|Members cl_meth 4
classes Members.java|Members cl_meth_static 1
classes Members.java|Members cl_meth_nostat 3
classes Members.java|Members cl_meth_abstract 1
classes Members.java|Members cl_meth_native 1
classes Members.java|Members cl_meth_publ 1
classes Members.java|Members cl_meth_prot 1
classes Members.java|Members cl_meth_priv 1
classes Members.java|Members cl_meth_pack 1
classes Broken.java|Broken cl_meth 1
functions Six.java|six lc_stat 6
functions Six.java|six lc_dclstat 2
classes Six.java|Six cl_dclstat 0
module Six.java md_dclstat 0
functions Nine.java|three lc_stat 3
functions Nine.java|four lc_stat 4
functions Nine.java|two lc_stat 2
classes Nine.java|Nine cl_stat 9
classes Nine.java|Inner cl_stat 2
module Nine.java md_stat_old 9
classes Members.java|Members cl_dclstat 5
functions Comments.java|line lc_comm 1
functions Comments.java|line lc_line 3
functions Comments.java|block lc_comm 3
functions Comments.java|block lc_line 5
functions Comments.java|two lc_comm 2
functions Comments.java|two lc_line 4
classes Comments.java|Comments cl_comm 6
module Comments.java md_comm_old 6
module Broken.java md_parse 1
classes Broken.java|Broken cl_parse 1
functions Broken.java|m lc_parse 1
module Nine.java md_parse 0
module Types.java md_import_demd 1
module Types.java md_import_type 1
module Types.java md_import_pack 0
module Types.java md_class 2
module Types.java md_interf 1
module Unused.java md_import_type 0
module Unused.java md_import_pack 1
module Cast.java md_import_type 1
module Test.java md_import_type 1
module Init.java md_import_type 1
module Enum.java md_comm_old 1
functions Signatures.java|three ic_param 3
functions Signatures.java|three ic_except 2
functions Signatures.java|none ic_param 0
functions Signatures.java|none ic_except 0
module a/b/C.java package a.b
module Nine.java package
classes a/b/C.java|C scope a.b
classes a/b/C.java|D scope a.b.C
classes a/b/C.java|E scope a.b.C.D
functions a/b/C.java|m class a.b.C
functions a/b/C.java|n class a.b.C.D
EOF

# The options leave out null statements and blocks, then local declarations too; the class
# and module statement metrics add up the methods' counts.
check nonull <<'EOF'
functions Six.java|six lc_stat 4
functions Six.java|six lc_dclstat 2
functions Nine.java|three lc_stat 3
classes Six.java|Six cl_stat 4
module Six.java md_stat_old 4
EOF
check nodecl <<'EOF'
functions Six.java|six lc_stat 3
functions Six.java|six lc_dclstat 2
classes Six.java|Six cl_stat 3
EOF

# A stretch between the top-level classes that did not parse counts as unparsed lines.
[ "$(mrv_table_value "$work/plain/module.dat" Stray.java md_parse)" -gt 0 ] ||
  mrv_fail "Stray.java: md_parse $(mrv_table_value "$work/plain/module.dat" Stray.java md_parse)"
[ "$(mrv_table_value "$work/plain/module.dat" Stray.java md_class)" = 2 ] || mrv_fail "Stray.java: md_class"

# "module" is the same text at every level; "mtime" the file's time as the engine writes it.
for table in module classes functions; do
  bad=$(sed '1,/^DATA$/d' "$work/plain/$table.dat" | cut -f1 | grep -cv '^"[A-Za-z/]*\.java"$')
  [ "$bad" = 0 ] || mrv_fail "$table: $bad rows without their module's name"
done
want=$(date -r "$work/app/a/b/C.java" '+%Y.%m.%d %H:%M:%S')
[ "$(mrv_table_value "$work/plain/module.dat" a/b/C.java mtime)" = "$want" ] ||
  mrv_fail "mtime $(mrv_table_value "$work/plain/module.dat" a/b/C.java mtime), expected $want"

# The statement metrics take a MINMAX value with an option text, never the text alone.
printf 'METRIC functions lc_stat STRING no_null_stat\n' >"$work/text.cfg"
"$scan" -a "$work/app" -d "$work/text" -m "$work/text.cfg" >"$work/text.out" 2>&1 &&
  mrv_fail "lc_stat without bounds accepted"
grep -q 'parameter refused: METRIC functions lc_stat' "$work/text.out" ||
  mrv_fail "no refusal shown: $(cat "$work/text.out")"

mrv_verdict
