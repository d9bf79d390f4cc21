# Embeds the printing-layout table in the library as its lines, after checking that every row
# names an operator of the formalism and that rows keep the operator-index order.
#   tclsh layouts_gen.tcl LAYOUTS.tbl FORMALISM.tbl OUT.cpp
lassign $argv layouts formalism out

proc fail {msg} {
  puts stderr "layouts_gen: $msg"
  exit 1
}

set index 0
set f [open $formalism r]
while {[gets $f line] >= 0} {
  if {[regexp {^op\s+(\S+)} $line -> name]} {
    set opIndex($name) $index
    incr index
  }
}
close $f

set f [open $layouts r]
set lines [split [read $f] "\n"]
close $f

set last -1
set number 0
foreach line $lines {
  incr number
  if {[regexp {^\s*(#|$)} $line] || [regexp {^\s} $line]} continue
  set name [lindex [regexp -inline {^\S+} $line] 0]
  if {![info exists opIndex($name)]} { fail "$layouts:$number: unknown operator \"$name\"" }
  if {$opIndex($name) < $last} { fail "$layouts:$number: \"$name\" is out of operator order" }
  set last $opIndex($name)
}

set tmp $out.tmp
set o [open $tmp w]
puts $o "// Generated from c_layouts.tbl; do not edit."
puts $o "extern const char* const c_layouts_lines\[\] = \{"
foreach line $lines {
  set escaped [string map [list "\\" "\\\\" "\"" "\\\"" "\t" "\\t"] $line]
  puts $o "    \"$escaped\","
}
puts $o "    nullptr\};"
close $o
file rename -force $tmp $out
