# Generates the wrappers' kind table and connection steps from their table (format in
# wrappers.tbl), checked against the results model's association table:
#   tclsh wrapper_gen.tcl TABLE ASSOC OUT_HEADER OUT_SOURCE
# A kind, end or operation that the model does not have stops the build with a message, and
# nothing is written then.

proc fail {msg} {
    puts stderr "wrapper_gen: $msg"
    exit 1
}

if {[llength $argv] != 4} { fail "usage: wrapper_gen.tcl TABLE ASSOC OUT_HEADER OUT_SOURCE" }
lassign $argv stepsTable assocTable outHeader outSource

set table $assocTable
source [file join [file dirname $assocTable] assoc_read.tcl]

# ---- the model's classes

proc isA {cls ancestor} {
    global base
    while {$cls ne "-" && [info exists base($cls)]} {
        if {$cls eq $ancestor} { return 1 }
        set cls $base($cls)
    }
    return 0
}

# The end NAME of cls or of one of its bases; "" when none.
proc findEnd {cls name} {
    global base endByName
    while {$cls ne "-" && [info exists base($cls)]} {
        if {[info exists endByName($cls,$name)]} { return $endByName($cls,$name) }
        set cls $base($cls)
    }
    return ""
}

# ---- the wrappers' table


array set group {}
array set handwritten {}    ;# name -> {class argclass}
set wrapperOrder {}         ;# wrapper classes in table order, "-" excluded
array set wrapperOf {}      ;# kind -> wrapper class or "-"
set restClass ""
set rows {}                 ;# {plus kinds steps where}
array set groupRowOf {}
array set plusRowOf {}

proc expand {words where {allowRest 0}} {
    global group kinds
    set out {}
    foreach w $words {
        if {[string index $w 0] eq "@"} {
            set g [string range $w 1 end]
            if {![info exists group($g)]} { fail "$where: no group $g" }
            lappend out {*}$group($g)
        } elseif {$w eq "*" && $allowRest} {
            lappend out *
        } else {
            if {$w ni $kinds} { fail "$where: $w is not a kind of the model" }
            lappend out $w
        }
    }
    return $out
}

set row ""
foreach record [tableRecords $stepsTable] {
    lassign $record lineNo words
    set where "[file tail $stepsTable]:$lineNo"
    switch -- [lindex $words 0] {
        group {
            if {[llength $words] < 3} { fail "$where: group NAME KIND..." }
            set name [lindex $words 1]
            if {[info exists group($name)]} { fail "$where: group $name declared twice" }
            set group($name) [expand [lrange $words 2 end] $where]
        }
        handwritten {
            if {[llength $words] != 4} { fail "$where: handwritten CLASS NAME ARGCLASS" }
            lassign $words - cls name arg
            foreach c [list $cls $arg] {
                if {![info exists base($c)]} { fail "$where: $c is not a class of the model" }
            }
            set handwritten($name) [list $cls $arg]
        }
        wrapper {
            if {[llength $words] < 3} { fail "$where: wrapper CLASS|- KIND..." }
            set cls [lindex $words 1]
            if {$cls ne "-" && ![regexp {^Mrv\w+Model$} $cls]} { fail "$where: wrapper class $cls" }
            if {$cls ne "-" && $cls ni $wrapperOrder} { lappend wrapperOrder $cls }
            foreach k [expand [lrange $words 2 end] $where 1] {
                if {$k eq "*"} {
                    if {$restClass ne ""} { fail "$where: \"*\" given twice" }
                    set restClass $cls
                    continue
                }
                if {[info exists wrapperOf($k)]} { fail "$where: kind $k has two wrapper lines" }
                set wrapperOf($k) $cls
            }
        }
        row {
            set plus [expr {[lindex $words 1] eq "+"}]
            set names [lrange $words [expr {$plus ? 2 : 1}] end]
            if {![llength $names]} { fail "$where: row \[+\] KIND..." }
            set ks [expand $names $where]
            foreach k $ks {
                if {![info exists base($k)]} { fail "$where: kind $k has no class in the model" }
                set slot [expr {$plus ? "plusRowOf" : "groupRowOf"}]
                if {[info exists ${slot}($k)]} {
                    fail "$where: kind $k has a second [expr {$plus ? {+ row} : {group row}}]"
                }
                set ${slot}($k) [llength $rows]
            }
            lappend rows [list $plus $ks {} $where]
            set row [expr {[llength $rows] - 1}]
        }
        owned - end {
            if {$row eq ""} { fail "$where: a step before any row" }
            set owned [expr {[lindex $words 0] eq "owned"}]
            if {[llength $words] < 2 || [llength $words] > 3 || (!$owned && [llength $words] != 3)} {
                fail "$where: owned END \[OP\] or end END OP"
            }
            lassign [lindex $rows $row] plus ks steps rowWhere
            lappend steps [list $owned [lindex $words 1] [lindex $words 2] $where]
            lset rows $row [list $plus $ks $steps $rowWhere]
        }
        default { fail "$where: unknown record [lindex $words 0]" }
    }
}

foreach k $kinds {
    if {![info exists wrapperOf($k)]} {
        if {$restClass eq ""} { fail "kind $k has no wrapper line" }
        set wrapperOf($k) $restClass
    }
}

# ---- checking and resolving the steps

# A resolved step: owned, the declaring class and end of the object's side, its multiplicity,
# and the C++ statements of clear, restore and forget ("" for none).
proc resolveStep {kind step} {
    global handwritten externArg endByName
    lassign $step owned endName op where
    set rec [findEnd $kind $endName]
    if {$rec eq ""} { fail "$where: $kind has no end $endName" }
    set target [dict get $rec target]
    if {[info exists externArg($target)]} { fail "$where: $kind.$endName leads outside the model" }
    set clear ""
    set restore ""
    set forget ""
    if {$op ne ""} {
        if {![regexp {^(Unset|Remove)(\w+)(\(O\))?$} $op -> verb name arg]} {
            fail "$where: operation $op is neither Unset<End> nor Remove<End>(O)"
        }
        if {[info exists handwritten($name)]} {
            lassign $handwritten($name) hcls harg
            if {![isA $target $hcls]} { fail "$where: $target has no operation $op" }
            if {$verb ne "Unset" || $arg eq ""} { fail "$where: the handwritten pair is Unset${name}(O)" }
            if {![isA $kind $harg]} { fail "$where: $op takes a $harg, not a $kind" }
            set clear "static_cast<$hcls*>(x)->Unset$name\(static_cast<$harg*>(o));"
            set restore "static_cast<$hcls*>(x)->Set$name\(static_cast<$harg*>(o));"
        } else {
            set orec [findEnd $target $name]
            if {$orec eq ""} { fail "$where: $target has no end $name for $op" }
            set ocls [dict get $orec class]
            set otarget [dict get $orec target]
            set omult [dict get $orec mult]
            if {$verb eq "Unset"} {
                if {$omult ne "one"} { fail "$where: $ocls.$name is a to-many end: Remove$name\(O)" }
                if {$arg ne ""} { fail "$where: Unset$name takes no object" }
                set clear "static_cast<$ocls*>(x)->Unset$name\();"
                set setter [expr {[dict get $orec afterset] ne "" ? "Restore" : "Set"}]
            } else {
                if {$omult eq "one"} { fail "$where: $ocls.$name is a to-one end: Unset$name" }
                if {$arg eq ""} { fail "$where: Remove$name takes the object: Remove$name\(O)" }
                set clear "static_cast<$ocls*>(x)->Remove$name\(static_cast<$otarget*>(o));"
                set setter Add
            }
            if {![isA $kind $otarget]} { fail "$where: $ocls.$name holds a $otarget, not a $kind" }
            set restore "static_cast<$ocls*>(x)->$setter$name\(static_cast<$otarget*>(o));"
        }
    } else {
        set back [dict get $rec back]
        if {[string index $back 0] eq "@"} {
            set forget "static_cast<$target*>(x)->Unset[string range $back 1 end]\();"
        } elseif {$back ne "-"} {
            fail "$where: $kind.$endName has the back end $back: name the operation that clears it"
        }
    }
    return [list $owned [dict get $rec class] $endName [dict get $rec mult] $clear $restore $forget]
}

set resolved {}   ;# per row, its resolved steps
foreach r $rows {
    lassign $r plus ks steps rowWhere
    if {![llength $steps]} { fail "$rowWhere: a row without steps" }
    set out {}
    foreach step $steps {
        set first ""
        foreach k $ks {
            set res [resolveStep $k $step]
            if {$first eq ""} {
                set first $res
            } elseif {$res ne $first} {
                fail "[lindex $step 3]: the kinds of the row reach $step differently"
            }
        }
        lappend out $first
    }
    lappend resolved $out
}

# ---- output

proc kindConst {k} { return "mvkind::k[string range $k 3 end]" }
proc enumName {cls} { return "k[string range $cls 3 end]" }

set h {}
lappend h "// Generated from [file tail $stepsTable] by wrapper_gen.tcl: do not edit."
lappend h "#pragma once" "" "#include <span>" "#include <vector>" "" "class CMvMapObject;" ""
lappend h "namespace mrvwrap \{" ""
lappend h "// The wrapper class that FromEntity makes for a results-model kind."
lappend h "enum class WrapperClass \{"
lappend h "  kNone,"
foreach c $wrapperOrder { lappend h "  [enumName $c]," }
lappend h "\};" ""
lappend h "// kNone outside the model's kinds and for the kinds no object has."
lappend h "WrapperClass ClassOfKind(int kind);"
lappend h "// The class's name; empty for kNone."
lappend h "const char* ClassName(WrapperClass wrapperClass);" ""
lappend h "// One step of an object's way out of the results model, in Deconnect order."
lappend h "struct Step \{"
lappend h "  // The objects at the other end belong to the object: their wrappers follow it."
lappend h "  bool owned;"
lappend h "  // Appends the objects at the other end (none for a null end) to out, in list order."
lappend h "  void (*ends)(CMvMapObject* object, std::vector<CMvMapObject*>& out);"
lappend h "  // Clears the other end's link to the object (Deconnect); null when the step names none."
lappend h "  void (*clear)(CMvMapObject* end, CMvMapObject* object);"
lappend h "  // Puts the link back (Reconnect); null with clear."
lappend h "  void (*restore)(CMvMapObject* end, CMvMapObject* object);"
lappend h "  // An owned end's plain link to the object, cleared when the object goes; null for none."
lappend h "  void (*forget)(CMvMapObject* end);"
lappend h "\};" ""
lappend h "// The steps of the kind: its group row, then its own; none for a kind without rows."
lappend h "std::span<const Step> StepsOfKind(int kind);" ""
lappend h "\}  // namespace mrvwrap"

set s {}
lappend s "// Generated from [file tail $stepsTable] by wrapper_gen.tcl: do not edit."
lappend s "#include \"[file tail [file dirname $outHeader]]/[file tail $outHeader]\"" ""
set seen {}
foreach c $classes {
    if {$header($c) ni $seen} {
        lappend seen $header($c)
        lappend s "#include \"$header($c)\""
    }
}
lappend s "" "namespace mrvwrap \{" "" "namespace \{" ""
set r 0
foreach steps $resolved {
    set i 0
    set entries {}
    foreach st $steps {
        lassign $st owned cls endName mult clear restore forget
        set n "${r}_$i"
        lappend s "// [lindex [lindex [lindex $rows $r] 2] $i 3]"
        lappend s "void Ends$n\(CMvMapObject* o, std::vector<CMvMapObject*>& out) \{"
        lappend s "  auto* c = static_cast<$cls*>(o);"
        if {$mult eq "one"} {
            lappend s "  if (CMvMapObject* t = c->Get$endName\()) out.push_back(t);"
        } else {
            lappend s "  for (MvPosition p = c->GetFirst${endName}Position(); p;) out.push_back(c->GetNext$endName\(p));"
        }
        lappend s "\}"
        set fns [list "&Ends$n"]
        if {$clear ne ""} {
            set oarg [expr {[string match *(o)* $clear] ? "CMvMapObject* o" : "CMvMapObject*"}]
            lappend s "void Clear$n\(CMvMapObject* x, $oarg) \{ $clear \}"
            lappend s "void Restore$n\(CMvMapObject* x, CMvMapObject* o) \{ $restore \}"
            lappend fns "&Clear$n" "&Restore$n"
        } else {
            lappend fns nullptr nullptr
        }
        if {$forget ne ""} {
            lappend s "void Forget$n\(CMvMapObject* x) \{ $forget \}"
            lappend fns "&Forget$n"
        } else {
            lappend fns nullptr
        }
        lappend entries "    \{[expr {$owned ? "true" : "false"}], [join $fns {, }]\},"
        incr i
    }
    lappend s "" "constexpr Step kRow$r\[\] = \{" {*}$entries "\};" ""
    incr r
}
set cases {}
foreach k $sortedKinds {
    set parts {}
    foreach slot {groupRowOf plusRowOf} {
        if {[info exists ${slot}($k)]} { lappend parts [set ${slot}($k)] }
    }
    if {![llength $parts]} continue
    set items {}
    foreach p $parts {
        for {set i 0} {$i < [llength [lindex $resolved $p]]} {incr i} { lappend items "kRow$p\[$i\]" }
    }
    lappend s "constexpr Step k$k\[\] = \{[join $items {, }]\};"
    lappend cases "    case [kindConst $k]:" "      return k$k;"
}
lappend s "" "\}  // namespace" ""
lappend s "WrapperClass ClassOfKind(int kind) \{" "  switch (kind) \{"
foreach k $sortedKinds {
    if {$wrapperOf($k) eq "-"} continue
    lappend s "    case [kindConst $k]:" "      return WrapperClass::[enumName $wrapperOf($k)];"
}
lappend s "    default:" "      return WrapperClass::kNone;" "  \}" "\}" ""
lappend s "const char* ClassName(WrapperClass wrapperClass) \{" "  switch (wrapperClass) \{"
foreach c $wrapperOrder {
    lappend s "    case WrapperClass::[enumName $c]:" "      return \"$c\";"
}
lappend s "    default:" "      return \"\";" "  \}" "\}" ""
lappend s "std::span<const Step> StepsOfKind(int kind) \{" "  switch (kind) \{" {*}$cases
lappend s "    default:" "      return \{\};" "  \}" "\}" "" "\}  // namespace mrvwrap"

writeFile $outHeader $h
writeFile $outSource $s
