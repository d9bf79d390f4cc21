# The application object's members as a client script uses them.
# Arguments: a workspace file (it names its project), a scratch directory, and "sqlite" for the
# rows that hold over a large project. Each failed row is written to stderr; the status is the
# number of failed rows.
lassign $argv workspace scratch large
set failed 0

proc check {what got want} {
  if {$got ne $want} {
    puts stderr "FAIL $what: got <$got>, want <$want>"
    incr ::failed
  }
}

proc app {args} { tclapi::call $::mvviewer::app {*}$args }

# A table object's text, through the file it writes (UTF-16LE, no byte-order mark).
proc tableText {table name} {
  set path [file join $::scratch $name]
  tclapi::call $table SaveToFile $path
  set f [open $path rb]
  set bytes [read $f]
  close $f
  encoding convertfrom unicode $bytes
}

proc tableLines {table name} {
  set lines [split [string trimright [tableText $table $name] "\r\n"] "\n"]
  lmap line $lines { string trimright $line "\r" }
}

# The column of a header cell, its sort mark aside.
proc columnOf {header title} {
  set i 0
  foreach cell [split $header "\t"] {
    if {[string match "$title*" $cell]} { return $i }
    incr i
  }
  return -1
}

check "ProjectFile before opening" [app ProjectFile] None
check "Components before opening" [app Components 1 "" ""] ""
check "LoadWorkSpace of a missing file" [app LoadWorkSpace [file join $scratch missing.mws]] 0
check "LoadWorkSpace" [app LoadWorkSpace $workspace] 1
if {[app ProjectFile] eq "None"} {
  puts stderr "FAIL the workspace's project did not open"
  exit 1
}

# Components: kinds 1 and 2 only; kind 1 every function, as the Name-sorted table orders them.
check "Components 3" [app Components 3 "" ""] ""
set functions [app Components 1 "name" ""]
set domain [app DomainComponents "" ""]
set count [tclapi::get $functions Number]
check "Components 1 counts every function" $count [tclapi::get $domain Number]
set names {}
for {set i 1} {$i <= $count} {incr i} {
  set component [tclapi::call $functions Component $i]
  lappend names [tclapi::get $component Name]
  ::mvviewer::release $component
}
# Flags 3: external components and long names, as the collections show them.
set byName [tableLines [app Table "Name" "Name" 3] byname.txt]
set column [columnOf [lindex $byName 0] Name]
check "Components 1 in table order" $names [lmap line [lrange $byName 1 end] {
  lindex [split $line "\t"] $column
}]
check "Table has a line per component and a header" [llength $byName] [expr {$count + 1}]
check "Table as it starts has a line per component of the workspace and a header" \
    [llength [tableLines [app Table "Name" "Name" ""] start.txt]] \
    [expr {[tclapi::get $domain Number] + 1}]

# Table: the sort column trimmed, the empty piece of the column list kept, flags 7.
set lines [tableLines [app Table " Name " "Name,,File" 7] seven.txt]
set header [lindex $lines 0]
check "Table shows a Name column" [expr {[columnOf $header Name] >= 0}] 1
check "Table shows a File column" [expr {[columnOf $header File] >= 0}] 1
set column [columnOf $header Name]
set shown [lmap line [lrange $lines 1 end] { lindex [split $line "\t"] $column }]
check "Table sorted by Name" $shown $names

# Flags that are no number leave the table as it starts.
set plain [tableText [app Table "Name" "Name,File" ""] plain.txt]
check "Table with a text for flags" [tableText [app Table "Name" "Name,File" seven] text.txt] $plain
check "Table with an object for flags" \
    [tableText [app Table "Name" "Name,File" $functions] object.txt] $plain

check "SetBWMode 0" [app SetBWMode 0] 0
check "SetBWMode 1" [app SetBWMode 1] 1
check "SetExternalComponentsMode 5" [app SetExternalComponentsMode 5] 1
check "SetExternalComponentsMode 5 again" [app SetExternalComponentsMode 5] 1
app Wait 0

# The call graph of the function workspace as a placeable metafile.
set graph [app CallGraph "names"]
check "CallGraph in a function workspace" [expr {$graph ne ""}] 1
if {$graph ne ""} {
  set picture [file join $scratch call.wmf]
  tclapi::call $graph SaveToFile $picture
  set f [open $picture rb]
  binary scan [read $f 4] iu key
  close $f
  check "CallGraph's picture key" [format %08X $key] 9AC6CDD7
  if {[auto_execok wmf2svg] ne ""} {
    check "wmf2svg converts the call graph" \
        [catch {exec wmf2svg -o [file join $scratch call.svg] $picture}] 0
  }
}
check "InheritanceGraph in a function workspace" [app InheritanceGraph ""] ""

if {$large ne "sqlite"} {
  # A class workspace becomes current: the function graphs give nothing there.
  app NewClassWorkspace
  check "CallGraph in a class workspace" [app CallGraph ""] ""
  check "RedCallGraph in a class workspace" [app RedCallGraph ""] ""
}
exit $failed
