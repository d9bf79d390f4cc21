# Generates the extension's command table, menus, toolbar and keys (C++) and its English string
# table from commands.tbl (format there):
#   tclsh commands_gen.tcl TABLE OUT_SOURCE OUT_STRINGS WRITER
# (WRITER: the generators' file writer, results/model/assoc/write_file.tcl)
# A malformed line, a number given twice, a toolbar place taken twice or a key or "again" for a
# command the table lacks stops the build with a message, and nothing is written then.

proc fail {msg} {
    puts stderr "commands_gen: $msg"
    exit 1
}

if {[llength $argv] != 4} { fail "usage: commands_gen.tcl TABLE OUT_SOURCE OUT_STRINGS WRITER" }
lassign $argv tablePath outSource outStrings writer
source $writer

if {[catch {open $tablePath r} chan]} { fail "cannot read $tablePath: $chan" }
set text [read $chan]
close $chan

# A text as a C++ literal and as a string-table text.
proc cxx {s} {
    return "\"[string map [list \\ \\\\ \" \\\" \n \\n \t \\t \r \\r] $s]\""
}

set commands {}        ;# numbers in row order
array set row {}       ;# number -> {image place key text}
set registered {}      ;# step-2 order
set bitmaps {}
array set strings {}
set menus {}           ;# {number items}
array set keyTables {}
set keyOrder {}
array set places {}

set lineNo 0
set stack {}           ;# open menus/popups: each {kind title items}
set inKeys ""
foreach line [split $text \n] {
    incr lineNo
    set where "$tablePath:$lineNo"
    set line [string trim $line]
    if {$line eq "" || [string index $line 0] eq "#"} continue
    if {[catch {llength $line}]} { fail "$where: not a list of words" }
    set words $line
    set word [lindex $words 0]
    if {$inKeys ne ""} {
        if {$word eq "end"} { set inKeys ""; continue }
        if {[llength $words] != 2 || ![string is integer -strict [lindex $words 1]]} {
            fail "$where: <keys> <command>"
        }
        lappend keyTables($inKeys) $words
        continue
    }
    if {[llength $stack]} {
        switch -- $word {
            popup {
                if {[llength $words] != 2} { fail "$where: popup \"<title>\"" }
                lappend stack [list popup [lindex $words 1] {}]
            }
            item {
                if {[llength $words] != 3 || ![string is integer -strict [lindex $words 1]]} {
                    fail "$where: item <number> \"<text>\""
                }
                set top [lindex $stack end]
                lset stack end 2 [concat [lindex $top 2] [list [list item {*}[lrange $words 1 2]]]]
            }
            separator {
                set top [lindex $stack end]
                lset stack end 2 [concat [lindex $top 2] [list separator]]
            }
            end {
                set top [lindex $stack end]
                set stack [lrange $stack 0 end-1]
                if {[lindex $top 0] eq "menu"} {
                    lappend menus [list [lindex $top 1] [lindex $top 2]]
                } else {
                    set parent [lindex $stack end]
                    lset stack end 2 [concat [lindex $parent 2] \
                        [list [list popup [lindex $top 1] [lindex $top 2]]]]
                }
            }
            default { fail "$where: unknown word $word in a menu" }
        }
        continue
    }
    switch -- $word {
        command {
            if {[llength $words] != 5} { fail "$where: command <number> <image> <place> <text>" }
            lassign $words - number image place label
            if {![string is integer -strict $number]} { fail "$where: bad number $number" }
            if {[info exists row($number)] || [info exists strings($number)]} {
                fail "$where: number $number given twice"
            }
            if {$place ne "-"} {
                if {![string is integer -strict $place] || $place < 1} { fail "$where: bad place $place" }
                if {[info exists places($place)]} { fail "$where: toolbar place $place taken twice" }
                set places($place) $number
            }
            if {![regexp {^(-|strip\+[0-9]+|[a-zA-Z]+|bitmap:[A-Za-z0-9_.]+)$} $image]} {
                fail "$where: bad image $image"
            }
            set row($number) [list $image $place]
            set strings($number) $label
            lappend commands $number
            if {[string match bitmap:* $image]} { lappend bitmaps $number } else { lappend registered $number }
        }
        again {
            if {[llength $words] != 2} { fail "$where: again <number>" }
            set number [lindex $words 1]
            if {![info exists row($number)]} { fail "$where: again for $number, which is no command above" }
            lappend registered $number
        }
        string {
            if {[llength $words] != 3} { fail "$where: string <number> <text>" }
            lassign $words - number label
            if {[info exists strings($number)]} { fail "$where: number $number given twice" }
            set strings($number) $label
        }
        menu {
            if {[llength $words] != 2} { fail "$where: menu <number>" }
            lappend stack [list menu [lindex $words 1] {}]
        }
        accelerators {
            if {[llength $words] != 2} { fail "$where: accelerators <number>" }
            set inKeys [lindex $words 1]
            set keyTables($inKeys) {}
            lappend keyOrder $inKeys
        }
        default { fail "$where: unknown word $word" }
    }
}
if {[llength $stack] || $inKeys ne ""} { fail "$tablePath: missing end" }
foreach table $keyOrder {
    foreach entry $keyTables($table) {
        if {![info exists row([lindex $entry 1])]} {
            fail "$tablePath: key [lindex $entry 0] for [lindex $entry 1], which is no command"
        }
    }
}

# ---- C++

proc menuItems {items indent} {
    set out {}
    foreach item $items {
        switch -- [lindex $item 0] {
            separator { lappend out "${indent}winkit::MenuItem::Separator()," }
            item {
                lappend out "${indent}winkit::MenuItem::Command([lindex $item 1], [cxx [lindex $item 2]]),"
            }
            popup {
                lappend out "${indent}winkit::MenuItem::Popup([cxx [lindex $item 1]], \{"
                lappend out {*}[menuItems [lindex $item 2] "$indent  "]
                lappend out "${indent}\}),"
            }
        }
    }
    return $out
}

set out {}
lappend out "// Generated by commands_gen.tcl from commands.tbl; do not edit."
lappend out "#include \"mvplugin/commandtable.h\""
lappend out ""
lappend out "#include \"mvplugin/dataserver.h\""
lappend out ""
lappend out "const MrvCommandEntry kMrvCommands\[\] = \{"
foreach number $commands {
    lassign $row($number) image place
    set strip -1; set field nullptr; set bitmap nullptr
    if {[regexp {^strip\+([0-9]+)$} $image -> n]} {
        set strip $n
    } elseif {[string match bitmap:* $image]} {
        set bitmap [cxx [string range $image 7 end]]
    } elseif {$image ne "-"} {
        set field "&MrvImageStatics::$image"
    }
    lappend out "    \{$number, $strip, $field, $bitmap, [expr {$place eq "-" ? 0 : $place}]\},"
}
lappend out "\};"
lappend out "const int kMrvCommandCount = [llength $commands];"
lappend out "const int kMrvRegistered\[\] = \{[join $registered {, }]\};"
lappend out "const int kMrvRegisteredCount = [llength $registered];"
lappend out "const int kMrvBitmapCommands\[\] = \{[join $bitmaps {, }]\};"
lappend out "const int kMrvBitmapCommandCount = [llength $bitmaps];"
set buttons {}
set last [lindex [lsort -integer [array names places]] end]
for {set p 1} {$p <= $last} {incr p} {
    lappend buttons [expr {[info exists places($p)] ? $places($p) : 0}]
}
lappend out "const int kMrvToolbar\[\] = \{[join $buttons {, }]\};"
lappend out "const int kMrvToolbarCount = [llength $buttons];"
lappend out ""
lappend out "const MrvCommandEntry* MrvFindCommand(int id) \{"
lappend out "  for (int i = 0; i < kMrvCommandCount; ++i)"
lappend out "    if (kMrvCommands\[i\].id == id) return &kMrvCommands\[i\];"
lappend out "  return nullptr;"
lappend out "\}"
lappend out ""
lappend out "bool MrvLoadMenu(int number, winkit::Menu& menu) \{"
lappend out "  switch (number) \{"
foreach entry $menus {
    lassign $entry number items
    lappend out "    case $number:"
    lappend out "      menu.items = \{"
    lappend out {*}[menuItems $items "          "]
    lappend out "      \};"
    lappend out "      return true;"
}
lappend out "    default:"
lappend out "      return false;"
lappend out "  \}"
lappend out "\}"
lappend out ""
lappend out "bool MrvLoadAccelerators(int number, std::vector<winkit::Accelerator>& keys) \{"
lappend out "  switch (number) \{"
foreach table $keyOrder {
    lappend out "    case $table:"
    set list {}
    foreach entry $keyTables($table) { lappend list "\{[cxx [lindex $entry 0]], [lindex $entry 1]\}" }
    lappend out "      keys = \{[join $list {, }]\};"
    lappend out "      return true;"
}
lappend out "    default:"
lappend out "      return false;"
lappend out "  \}"
lappend out "\}"

set str {}
lappend str "# The workbench extension's texts by number (mvplugin); generated by commands_gen.tcl from"
lappend str "# commands.tbl."
foreach number [lsort -integer [array names strings]] {
    lappend str "$number [cxx $strings($number)]"
}

writeFile $outSource $out
writeFile $outStrings $str
