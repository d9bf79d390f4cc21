# Generates the widget commands' tables from their data file (format in widgets.tbl):
#   tclsh widgets_gen.tcl TABLE OUT_SOURCE
# A malformed line, an unknown kind or table, a table or command given twice stops the build
# with a message, and nothing is written then.

proc fail {msg} {
    puts stderr "widgets_gen: $msg"
    exit 1
}

if {[llength $argv] != 2} { fail "usage: widgets_gen.tcl TABLE OUT_SOURCE" }
lassign $argv tableFile outSource

set setKinds {bool int text texts models obj}
set getKinds {bool int text texts models model obj}

set commands {}          ;# {name class args tables where}
set tableOrder {}
array set tableClass {}
array set tableRows {}   ;# table -> {option setKind setter getKind getter}
set current ""

set f [open $tableFile r]
set lineNo 0
while {[gets $f line] >= 0} {
    incr lineNo
    set where "$tableFile:$lineNo"
    set line [string trim $line]
    if {$line eq "" || [string index $line 0] eq "#"} { continue }
    if {[catch {llength $line}]} { fail "$where: not a list of words" }
    set words $line
    switch -- [lindex $words 0] {
        command {
            if {[llength $words] < 4} { fail "$where: command NAME CLASS TABLE..." }
            set name [lindex $words 1]
            if {![regexp {^([A-Za-z_][A-Za-z0-9_]*)(?:\(([^()]*)\))?$} [lindex $words 2] -> cls args]} {
                fail "$where: bad class [lindex $words 2]"
            }
            foreach c $commands {
                if {[lindex $c 0] eq $name} { fail "$where: command $name given twice" }
            }
            lappend commands [list $name $cls $args [lrange $words 3 end] $where]
        }
        table {
            if {[llength $words] != 3} { fail "$where: table NAME CLASS" }
            set current [lindex $words 1]
            if {[info exists tableClass($current)]} { fail "$where: table $current given twice" }
            set tableClass($current) [lindex $words 2]
            set tableRows($current) {}
            lappend tableOrder $current
        }
        row {
            if {$current eq ""} { fail "$where: row outside a table" }
            if {[llength $words] != 4} { fail "$where: row OPTION SETTER GETTER" }
            lassign $words - option setter getter
            if {![regexp {^[a-z]+$} $option]} { fail "$where: bad option name $option" }
            set parts {}
            foreach spec [list $setter $getter] kinds [list $setKinds $getKinds] {
                if {$spec eq "-"} { lappend parts - -; continue }
                if {![regexp {^([a-z]+):([A-Za-z][A-Za-z0-9]*)$} $spec -> kind member]} {
                    fail "$where: bad accessor $spec"
                }
                if {$kind ni $kinds} { fail "$where: unknown kind $kind" }
                lappend parts $kind $member
            }
            if {[lindex $parts 0] eq "-" && [lindex $parts 2] eq "-"} {
                fail "$where: row $option has neither setter nor getter"
            }
            foreach r $tableRows($current) {
                if {[lindex $r 0] eq $option} { fail "$where: option $option given twice in $current" }
            }
            lappend tableRows($current) [list $option {*}$parts]
        }
        default { fail "$where: unknown line [lindex $words 0]" }
    }
}
close $f

foreach c $commands {
    lassign $c name cls args tables where
    if {[lindex $tables 0] ne "common"} { fail "$where: $name must read the common table first" }
    foreach t $tables {
        if {![info exists tableClass($t)]} { fail "$where: no table $t" }
    }
}

# ---- writing

set kindNumber {bool 1 int 2 text 3 texts 4 models 5 model 6 obj 7}

proc setterCode {cls kind member} {
    set w "auto* w = dynamic_cast<$cls*>(wnd);\n    if (!w) return;\n"
    switch -- $kind {
        bool {
            return "${w}    int b = 0;\n    if (Tcl_GetBooleanFromObj(nullptr, value, &b) == TCL_OK) w->${member}(b != 0);"
        }
        int {
            return "${w}    int i = 0;\n    if (Tcl_GetIntFromObj(nullptr, value, &i) == TCL_OK) w->${member}(i);"
        }
        text { return "${w}    w->${member}(std::string(Tcl_GetString(value)));" }
        texts {
            return "${w}    std::vector<std::string> texts;\n    if (MrvTextsOfList(value, texts)) w->${member}(texts);"
        }
        models { return "${w}    w->${member}(MrvModelsOfHandles(interp, value));" }
        obj { return "${w}    w->${member}(interp, value);" }
    }
}

proc getterCode {cls kind member} {
    set w "auto* w = dynamic_cast<const $cls*>(wnd);\n    if (!w) return Tcl_NewObj();\n"
    switch -- $kind {
        bool { return "${w}    return Tcl_NewBooleanObj(w->${member}() ? 1 : 0);" }
        int { return "${w}    return Tcl_NewIntObj(w->${member}());" }
        text { return "${w}    return MrvTextObj(w->${member}());" }
        texts { return "${w}    return MrvListOfTexts(w->${member}());" }
        models { return "${w}    return MrvModelIdList(w->${member}());" }
        model {
            return "${w}    IStdModel* m = w->${member}();\n    return m ? MrvModelIdList({m}) : Tcl_NewObj();"
        }
        obj { return "${w}    return w->${member}(interp);" }
    }
}

set out {}
lappend out "// Generated by widgets_gen.tcl from widgets.tbl; do not edit."
lappend out "#include <tcl.h>"
lappend out ""
lappend out "#include <string>"
lappend out "#include <vector>"
lappend out ""
lappend out "#include \"mvplugin/tcltree.h\""
lappend out "#include \"mvplugin/tclwidgets.h\""
lappend out "#include \"mvplugin/tclwndinterp.h\""
lappend out ""
lappend out "// NOLINTBEGIN(readability-*)"
lappend out "namespace {"
lappend out ""
foreach t $tableOrder {
    set cls $tableClass($t)
    set rowsCode {}
    foreach r $tableRows($t) {
        lassign $r option sk sm gk gm
        set id "${t}_${option}"
        set setter nullptr
        set getter nullptr
        if {$sk ne "-"} {
            lappend out "void Set_$id\(\[\[maybe_unused\]\] Tcl_Interp* interp, CTclWnd* wnd, \[\[maybe_unused\]\] Tcl_Obj* value) \{"
            lappend out "    [setterCode $cls $sk $sm]"
            lappend out "\}"
            set setter "Set_$id"
        }
        if {$gk ne "-"} {
            lappend out "Tcl_Obj* Get_$id\(\[\[maybe_unused\]\] Tcl_Interp* interp, const CTclWnd* wnd) \{"
            lappend out "    [getterCode $cls $gk $gm]"
            lappend out "\}"
            set getter "Get_$id"
        }
        set k [dict get $kindNumber [expr {$sk ne "-" ? $sk : $gk}]]
        lappend rowsCode "    {\"$option\", $setter, $getter, $k},"
    }
    lappend out "const TclWndOption kTable_$t\[\] = \{"
    lappend out {*}$rowsCode
    lappend out "    {nullptr, nullptr, nullptr, 0},"
    lappend out "\};"
    lappend out ""
}
foreach c $commands {
    lassign $c name cls args tables
    set list {}
    foreach t $tables { lappend list "kTable_$t" }
    lappend out "const TclWndOption* const kTables_$name\[\] = \{[join $list {, }], nullptr\};"
    set extra [expr {$args eq "" ? "" : ", $args"}]
    lappend out "std::unique_ptr<CTclWnd> Make_$name\(IStdTclEnv* env\) \{"
    lappend out "    return std::make_unique<$cls>(env$extra);"
    lappend out "\}"
}
lappend out ""
lappend out "const TclWndCommand kCommands\[\] = \{"
foreach c $commands {
    set name [lindex $c 0]
    lappend out "    {\"$name\", Make_$name, kTables_$name},"
}
lappend out "\};"
lappend out ""
lappend out "\}  // namespace"
lappend out "// NOLINTEND(readability-*)"
lappend out ""
lappend out "const TclWndCommand* MrvWidgetCommands(size_t& count) \{"
lappend out "  count = sizeof(kCommands) / sizeof(kCommands\[0\]);"
lappend out "  return kCommands;"
lappend out "\}"

file mkdir [file dirname $outSource]
set tmp "$outSource.tmp"
set o [open $tmp w]
puts $o [join $out "\n"]
close $o
file rename -force $tmp $outSource
