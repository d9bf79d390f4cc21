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

# A data file that opens with a "context" line lists its classes a line each (format in
# morvane.refl); the other format is read below.
set fh [open $dataFile r]
fconfigure $fh -encoding utf-8
set lines [split [read $fh] "\n"]
close $fh
foreach line $lines {
    set line [string trim $line]
    if {$line eq "" || [string index $line 0] eq "#"} continue
    if {[lindex [split $line] 0] eq "context"} {
        set lineFormat 1
        break
    }
    break
}
if {[info exists lineFormat]} {
    # ---- the line format: one line per class, rows after "+"
    array set letterType {i 2 b 3 r 4 u 6 t 7}
    # Signature codes: result letter, then the argument letters (o object, i integer, b boolean,
    # r real, t text, v none). Their order is the codes' numbering.
    set signatures {oi io oo i itib o ooo bo vot b oto tii ri v ro ttio r t ot voo voib otio bio boor}
    set ctx ""
    set entryKinds {}
    set classes {}
    set binds {}
    set lineNo 0
    foreach raw $lines {
        incr lineNo
        set line [string trim $raw]
        if {$line eq "" || [string index $line 0] eq "#"} continue
        set word [lindex [split $line] 0]
        switch -- $word {
            context { set ctx [lindex [split $line] 1]; continue }
            entries { set entryKinds [lrange [split $line] 1 end]; continue }
            bind {
                set words [split $line]
                if {[llength $words] < 3 || ![regexp {^(\w+)\.(\w+)$} [lindex $words 1] -> bc br]} {
                    fail "bind CLASS.ROW MEMBER ?CAST?"
                }
                lappend binds [list $lineNo $bc $br [lindex $words 2] [join [lrange $words 3 end]]]
                continue
            }
        }
        if {![regexp {^(\w+) \((\d+)\)((?: \[(?:abstract|class from object)\])*)(?: = (\w+))?((?: \+ .*)?)$} \
                  $line -> name kind flags base rest]} {
            fail "not a class line"
        }
        if {[info exists kindOf($kind)]} { fail "Tcl kind $kind given twice" }
        if {[info exists info($name)]} { fail "class \"$name\" given twice" }
        set own {}
        foreach section [lrange [split [string map {" + " \x01} $rest] \x01] 1 end] {
            if {![regexp {^(attributes|associations|methods) (.+)$} $section -> what items]} {
                fail "expected attributes, associations or methods after \"+\""
            }
            foreach item [split [string map {"; " \x01} $items] \x01] {
                switch -- $what {
                    attributes {
                        if {![regexp {^(\w+):([ibrut])$} $item -> an al]} { fail "bad attribute \"$item\"" }
                        lappend own [list attr $an $letterType($al)]
                    }
                    associations {
                        if {![regexp "^(\\w+) \u2192 (\\w+)( \\(many\\))?\$" $item -> en tg many]} {
                            fail "bad association \"$item\""
                        }
                        lappend own [list assoc $en $tg [expr {$many ne "" ? "many" : "one"}]]
                    }
                    methods {
                        if {![regexp {^(\w+)\(([^)]*)\) (\w+)$} $item -> mn args res]} {
                            fail "bad method \"$item\""
                        }
                        set form [expr {$res in {i b r t v} ? $res : "o"}]
                        foreach a [split [string map {" " ""} $args] ,] {
                            if {$a ni {o i b r t}} { fail "bad argument \"$a\" of $mn" }
                            append form $a
                        }
                        set code [lsearch -exact $signatures $form]
                        if {$code < 0} { fail "no signature code for $mn ($form)" }
                        lappend own [list method $mn $code [expr {$res in {i b r t v} ? "-" : $res}]]
                    }
                }
            }
        }
        lappend classes $name
        set kindOf($kind) $name
        set info($name) [dict create kind $kind base $base own $own line $lineNo \
                             abstract [expr {[string first abstract $flags] >= 0}] \
                             classOf [expr {[string first "class from" $flags] >= 0}]]
    }
    set lineNo end
    if {$ctx eq ""} { fail "no context line" }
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
    # The class's rows: its base's, then its own; each table sorted by name in character-code
    # order (a stable sort: a repeated name keeps the base's row first).
    proc allRows {name} {
        global info lineNo
        if {![info exists info($name)]} { fail "unknown base \"$name\"" }
        set base [dict get $info($name) base]
        set out {}
        if {$base ne ""} { set out [allRows $base] }
        foreach r [dict get $info($name) own] { lappend out [linsert $r end $name] }
        return $out
    }
    # The object family of a class, by its root (the class without base): 1 results-model
    # objects (MapObject), 3 the API root, 4 the metric base, 2 the metric-base entries.
    proc family {name} {
        global info
        while {[dict get $info($name) base] ne ""} { set name [dict get $info($name) base] }
        switch -- $name {
            MapObject { return 1 }
            ApiBase { return 3 }
            MetricBase { return 4 }
            default { return 2 }
        }
    }
    foreach name $classes {
        set lineNo [dict get $info($name) line]
        allRows $name
        foreach r [dict get $info($name) own] {
            if {[lindex $r 0] eq "assoc"} { kindOfName [lindex $r 2] }
            if {[lindex $r 0] eq "method"} { kindOfName [lindex $r 3] }
        }
    }
    # Members: a row reads Get<Name> (attribute, to-one end), Map<Name>s (to-many end) or the
    # method of the same name of its class, unless a bind line names another member.
    foreach b $binds {
        lassign $b lineNo bc br member cast
        if {![info exists info($bc)]} { fail "unknown class \"$bc\"" }
        set found 0
        foreach r [dict get $info($bc) own] { if {[lindex $r 1] eq $br} { incr found } }
        if {$found != 1} { fail "$bc has [expr {$found ? "several rows" : "no row"}] \"$br\"" }
        if {[info exists bound($bc.$br)]} { fail "$bc.$br bound twice" }
        set bound($bc.$br) [list $member $cast]
    }
    set lineNo end
    proc memberOf {r} {
        global bound
        lassign $r what rn
        set cls [lindex $r end]
        set cap [string toupper [string index $rn 0]][string range $rn 1 end]
        if {[info exists bound($cls.$rn)]} {
            lassign $bound($cls.$rn) m cast
        } else {
            set cast ""
            switch -- $what {
                attr { set m Get$cap }
                assoc { set m [expr {[lindex $r 3] eq "many" ? "Map${cap}s" : "Get$cap"}] }
                method { set m $rn }
            }
        }
        if {[string match ::* $m]} { return "&$m" }
        set ptr "&CMv$cls\::$m"
        if {$cast ne ""} { set ptr "static_cast<$cast>($ptr)" }
        return $ptr
    }

    set o {}
    lappend o "// Generated from [file tail $dataFile] by refl_gen.tcl: do not edit."
    lappend o "#include \"morvane_adapt.h\"" "" "namespace \{" ""
    set fam {0}
    for {set k 1} {$k < $last} {incr k} { lappend fam [family $kindOf($k)] }
    lappend o "// The object family of each kind (see MvFamilyOf)."
    lappend o "constexpr int kFamilyOfKind\[\] = \{[join $fam {, }]\};" ""
    foreach name $classes {
        set rows [allRows $name]
        set attrs {}; set assocs {}; set methods {}
        foreach r $rows {
            switch -- [lindex $r 0] {
                attr { lappend attrs $r }
                assoc { lappend assocs $r }
                method { lappend methods $r }
            }
        }
        set attrs [lsort -index 1 $attrs]
        set assocs [lsort -index 1 $assocs]
        set methods [lsort -index 1 $methods]
        dict set info($name) counts [list [llength $assocs] [llength $attrs] [llength $methods]]
        if {[llength $attrs]} {
            lappend o "_AttributeStruct kAttributes$name\[\] = \{"
            foreach r $attrs {
                lappend o "    \{\"[lindex $r 1]\", 0, [lindex $r 2], nullptr, MvGetAttribute<[memberOf $r], [lindex $r 2]>, nullptr, 0\},"
            }
            lappend o "    \{\}," "\};" ""
        }
        if {[llength $assocs]} {
            lappend o "const TclAssociation kAssociations$name\[\] = \{"
            foreach r $assocs {
                set tk [kindOfName [lindex $r 2]]
                set f "kFamilyOfKind\[$tk\]"
                if {[lindex $r 3] eq "many"} {
                    lappend o "    \{\"[lindex $r 1]\", $tk, MvMapEnd<[memberOf $r], $f>, nullptr, nullptr\},"
                } else {
                    lappend o "    \{\"[lindex $r 1]\", $tk, nullptr, MvGetEnd<[memberOf $r], $f>, nullptr\},"
                }
            }
            lappend o "    \{\}," "\};" ""
        }
        if {[llength $methods]} {
            lappend o "const TclMethod kMethods$name\[\] = \{"
            foreach r $methods {
                lassign $r - mn code res
                set rk [kindOfName $res]
                set f [expr {$rk < 0 ? 0 : "kFamilyOfKind\[$rk\]"}]
                lappend o "    \{\"$mn\", 0, $code, $rk, MvMethod<$code, [memberOf $r], $f>()\},"
            }
            lappend o "    \{\}," "\};" ""
        }
    }
    lappend o "\}  // namespace" ""
    lappend o "int MorvaneFamilyOfKind(int kind) \{"
    lappend o "  return kind > 0 && kind < $last ? kFamilyOfKind\[kind\] : 0;"
    lappend o "\}" ""
    lappend o "const TclClass kMorvaneClassTable\[$last\] = \{" "    \{\},"
    for {set k 1} {$k < $last} {incr k} {
        set name $kindOf($k)
        lassign [dict get $info($name) counts] nAssoc nAttr nMeth
        set kindFn nullptr
        if {[dict get $info($name) classOf]} {
            set kindFn [expr {[family $name] == 2 ? "TclReflect_KindOfEntity" : "TclReflect_KindOfObject"}]
        }
        set a [expr {$nAssoc ? "kAssociations$name" : "nullptr"}]
        set t [expr {$nAttr ? "kAttributes$name" : "nullptr"}]
        set m [expr {$nMeth ? "kMethods$name" : "nullptr"}]
        lappend o "    \{\"$name\", $kindFn, $nAssoc, $a, $nAttr, $t, $nMeth, $m, $k, [dict get $info($name) abstract]\},"
    }
    lappend o "\};" ""
    lappend o "const int kMorvaneLastKind = $last;"
    lappend o "const int kMorvaneRootKind = [kindOfName ApiBase];" ""
    # Every attribute record, for the converters filled when the library loads.
    lappend o "const MvAttributeTable kMorvaneAttributeTables\[\] = \{"
    foreach name $classes {
        set n [lindex [dict get $info($name) counts] 1]
        if {$n} { lappend o "    \{kAttributes$name, $n\}," }
    }
    lappend o "    \{nullptr, 0\}," "\};" ""
    # The model kinds (GetKind) of the classes of the results model, by name; the metric-base
    # entries by entry kind.
    lappend o "const MvKindPair kMorvaneModelKinds\[\] = \{"
    foreach name $classes {
        if {[family $name] in {1 3}} { lappend o "    \{mvkind::k$name, [kindOfName $name]\}," }
    }
    lappend o "    \{0, 0\}," "\};" ""
    if {[llength $entryKinds] == 0} { fail "no entries line" }
    lappend o "const MvKindPair kMorvaneEntryKinds\[\] = \{"
    set ek 0
    foreach name $entryKinds { lappend o "    \{[incr ek], [kindOfName $name]\}," }
    lappend o "    \{0, 0\}," "\};"

    file mkdir [file dirname $outFile]
    set tmp $outFile.tmp
    set out [open $tmp w]
    puts $out [join $o "\n"]
    close $out
    file rename -force $tmp $outFile
    exit 0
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
