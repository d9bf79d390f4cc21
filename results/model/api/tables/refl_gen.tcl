# Writes the reflection tables of one Tcl context from its data file (format in the file's
# header): the class table, the attribute, association and method records and the kind maps.
#
#   tclsh refl_gen.tcl DATA OUTPUT.cpp
#
# The records name the typed adapters of project_adapt.h, instantiated per C++ member.

if {[llength $argv] != 2} {
    puts stderr "usage: refl_gen.tcl DATA OUTPUT.cpp"
    exit 2
}
lassign $argv dataFile outFile

proc fail {msg} {
    global dataFile lineNo
    puts stderr "$dataFile:$lineNo: $msg"
    exit 1
}

set classes {}
set lineNo 0
set fh [open $dataFile r]
while {[gets $fh line] >= 0} {
    incr lineNo
    set line [string trim $line]
    if {$line eq "" || [string index $line 0] eq "#"} continue
    if {[catch {llength $line}]} { fail "not a Tcl list" }
    set tag [lindex $line 0]
    if {$tag eq "class"} {
        lassign $line - name tclKind hostKind cpp
        if {![string is integer -strict $tclKind] || $tclKind < 1} { fail "bad Tcl kind" }
        if {![string is integer -strict $hostKind] || $hostKind < 1} { fail "bad host kind" }
        if {[info exists kindOf($tclKind)]} { fail "Tcl kind $tclKind given twice" }
        if {[info exists hostOf($hostKind)]} { fail "host kind $hostKind given twice" }
        set rest [lrange $line 5 end]
        set abstract 0
        set bases {}
        if {[lindex $rest 0] eq "abstract"} { set abstract 1; set rest [lrange $rest 1 end] }
        if {[llength $rest]} {
            if {[lindex $rest 0] ne "="} { fail "expected \"= BASE...\"" }
            set bases [lrange $rest 1 end]
        }
        lappend classes $name
        set cur $name
        set info($name) [dict create kind $tclKind host $hostKind cpp $cpp abstract $abstract \
                             bases $bases attr {} assoc {} method {}]
        set kindOf($tclKind) $name
        set hostOf($hostKind) $tclKind
        continue
    }
    if {$tag eq "application"} {
        set application [lindex $line 1]
        continue
    }
    if {$tag ne "+"} { fail "unknown line \"$tag\"" }
    if {![info exists cur]} { fail "row before any class" }
    set what [lindex $line 1]
    set row [lrange $line 2 end]
    set cpp [dict get $info($cur) cpp]
    switch -- $what {
        attr {
            if {[llength $row] != 4} { fail "attr NAME TYPE GETTER SETTER" }
            if {[lindex $row 1] ni {3 7}} { fail "attribute type 3 or 7" }
        }
        assoc {
            if {[llength $row] != 5 || [lindex $row 2] ni {one many}} {
                fail "assoc NAME TARGET one|many ACCESSOR LINKER"
            }
        }
        method {
            if {[llength $row] ni {4 5}} { fail "method NAME CODE RESULT MEMBER ?CAST?" }
            if {![string is integer -strict [lindex $row 1]]} { fail "bad signature code" }
        }
        default { fail "unknown row \"$what\"" }
    }
    dict lappend info($cur) $what [linsert $row end $cpp]
}
close $fh
set lineNo end

# Classes by kind, 1 up to the highest, with no gap.
set last [expr {[llength $classes] + 1}]
for {set k 1} {$k < $last} {incr k} {
    if {![info exists kindOf($k)]} { fail "no class has Tcl kind $k" }
}

proc kindOfName {name} {
    global info
    if {$name eq "-"} { return -1 }
    if {![info exists info($name)]} { fail "unknown class \"$name\"" }
    return [dict get $info($name) kind]
}

# The rows of a class with those of its bases; the first of each name wins.
proc rows {name what} {
    global info
    if {![info exists info($name)]} { fail "unknown base \"$name\"" }
    set out [dict get $info($name) $what]
    foreach base [dict get $info($name) bases] {
        foreach row [rows $base $what] {
            set seen 0
            foreach r $out { if {[lindex $r 0] eq [lindex $row 0]} { set seen 1 } }
            if {!$seen} { lappend out $row }
        }
    }
    return $out
}

proc member {cpp m} { return "&$cpp\::$m" }

set o {}
lappend o "// Generated from [file tail $dataFile] by refl_gen.tcl: do not edit."
lappend o "#include \"project_adapt.h\"" ""
lappend o "namespace \{" ""
foreach name $classes {
    set attrs [lsort -index 0 [rows $name attr]]
    set assocs [lsort -index 0 [rows $name assoc]]
    set methods [lsort -index 0 [rows $name method]]
    dict set info($name) counts [list [llength $assocs] [llength $attrs] [llength $methods]]
    if {[llength $attrs]} {
        lappend o "const _AttributeStruct kAttributes$name\[\] = \{"
        foreach r $attrs {
            lassign $r an type get set cpp
            set cvt [expr {$type == 3 ? "CvtFromboolean" : "CvtFromstringW"}]
            set setter [expr {$set eq "-" ? "nullptr" : "SetAttribute<[member $cpp $set]>"}]
            lappend o "    \{\"$an\", 0, $type, $setter, GetAttribute<[member $cpp $get]>, $cvt, 0\},"
        }
        lappend o "    \{\}," "\};" ""
    }
    if {[llength $assocs]} {
        lappend o "const TclAssociation kAssociations$name\[\] = \{"
        foreach r $assocs {
            lassign $r en target mult acc link cpp
            set tk [kindOfName $target]
            set linker [expr {$link eq "-" ? "nullptr" : "LinkEnd<[member $cpp $link]>"}]
            if {$mult eq "many"} {
                lappend o "    \{\"$en\", $tk, MapEnd<[member $cpp $acc]>, nullptr, $linker\},"
            } else {
                lappend o "    \{\"$en\", $tk, nullptr, GetEnd<[member $cpp $acc]>, $linker\},"
            }
        }
        lappend o "    \{\}," "\};" ""
    }
    if {[llength $methods]} {
        lappend o "const TclMethod kMethods$name\[\] = \{"
        foreach r $methods {
            if {[llength $r] == 6} {
                lassign $r mn code result m cast cpp
                set ptr "static_cast<$cast>([member $cpp $m])"
            } else {
                lassign $r mn code result m cpp
                set ptr [member $cpp $m]
            }
            set rk [kindOfName $result]
            lappend o "    \{\"$mn\", 0, $code, $rk, ProjectMethod<$code, $ptr>()\},"
        }
        lappend o "    \{\}," "\};" ""
    }
}
lappend o "\}  // namespace" ""

lappend o "const TclClass kProjectClassTable\[$last\] = \{" "    \{\},"
for {set k 1} {$k < $last} {incr k} {
    set name $kindOf($k)
    lassign [dict get $info($name) counts] nAssoc nAttr nMeth
    set abstract [dict get $info($name) abstract]
    set kindFn [expr {$abstract ? "ProjectKindOfObject" : "nullptr"}]
    set a [expr {$nAssoc ? "kAssociations$name" : "nullptr"}]
    set t [expr {$nAttr ? "kAttributes$name" : "nullptr"}]
    set m [expr {$nMeth ? "kMethods$name" : "nullptr"}]
    lappend o "    \{\"$name\", $kindFn, $nAssoc, $a, $nAttr, $t, $nMeth, $m, $k, $abstract\},"
}
lappend o "\};" ""

set maxHost 0
foreach h [array names hostOf] { if {$h > $maxHost} { set maxHost $h } }
set toTcl {0}
for {set h 1} {$h <= $maxHost} {incr h} {
    lappend toTcl [expr {[info exists hostOf($h)] ? $hostOf($h) : 0}]
}
set toHost {0}
for {set k 1} {$k < $last} {incr k} { lappend toHost [dict get $info($kindOf($k)) host] }
lappend o "const int _TclProjectRttiFirst = 0;"
lappend o "const int _TclProjectRttiLast = $last;"
if {![info exists application]} { fail "no application class" }
lappend o "const int _TclProjectRttiApplication = [kindOfName $application];"
lappend o "" "namespace \{"
lappend o "constexpr int kToTcl\[\] = \{[join $toTcl {, }]\};"
lappend o "constexpr int kToProject\[\] = \{[join $toHost {, }]\};"
lappend o "\}  // namespace" ""
lappend o "int Project2Tcl(int kind) \{"
lappend o "  return kind > 0 && kind < [llength $toTcl] ? kToTcl\[kind\] : 0;"
lappend o "\}" ""
lappend o "int Tcl2Project(int kind) \{"
lappend o "  return kind > 0 && kind < [llength $toHost] ? kToProject\[kind\] : 0;"
lappend o "\}"

file mkdir [file dirname $outFile]
set tmp $outFile.tmp
set out [open $tmp w]
puts $out [join $o "\n"]
close $out
file rename -force $tmp $outFile
