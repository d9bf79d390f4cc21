# Reads and checks the results model's association table (format in model.assoc). Sourced by the
# generators that read the table, with the variable table naming it and a proc fail {msg} that
# stops with the message. Fills the globals kinds, classes (table order), sortedKinds, kindNo,
# base, header, dtorHook, predtorHook, ends (class -> end records, dicts), endByName
# (class,end -> record), computed, externArg and numbers. Gives the generators tableRecords and
# writeFile (write_file.tcl) as well.

# The records of a table file, a line each: {lineNo words}; blank lines and "#" comments skipped.
proc tableRecords {path} {
    if {[catch {open $path r} chan]} { fail "cannot read $path: $chan" }
    set text [read $chan]
    close $chan
    set records {}
    set lineNo 0
    foreach line [split $text \n] {
        incr lineNo
        set line [string trim $line]
        if {$line eq "" || [string index $line 0] eq "#"} continue
        lappend records [list $lineNo [regexp -all -inline {\S+} $line]]
    }
    return $records
}

source [file join [file dirname [info script]] write_file.tcl]

set kinds {}
set classes {}          ;# in table order
array set base {}
array set header {}
array set dtorHook {}
array set predtorHook {}
array set ends {}       ;# class -> list of end records (dict)
array set computed {}   ;# class -> list of {number mapName}
array set endByName {}  ;# class,end -> end record
array set externArg {}  ;# outside class -> the type its Map callbacks take
set numbers {}

foreach record [tableRecords $table] {
    lassign $record lineNo words
    set where "$table:$lineNo"
    switch -- [lindex $words 0] {
        kind {
            foreach k [lrange $words 1 end] {
                if {![string match CMv* $k]} { fail "$where: kind $k lacks the CMv prefix" }
                if {$k in $kinds} { fail "$where: kind $k listed twice" }
                lappend kinds $k
            }
        }
        class {
            if {[llength $words] < 4} { fail "$where: class NAME BASE HEADER \[predtor:HOOK\] \[dtor:HOOK\]" }
            lassign $words - name b h
            if {[info exists base($name)]} { fail "$where: class $name declared twice" }
            if {$b ne "-" && ![info exists base($b)]} { fail "$where: base $b of $name not declared before it" }
            set base($name) $b
            set header($name) $h
            set dtorHook($name) ""
            set predtorHook($name) ""
            foreach f [lrange $words 4 end] {
                if {[regexp {^dtor:(\w+)$} $f -> hook]} {
                    set dtorHook($name) $hook
                } elseif {[regexp {^predtor:(\w+)$} $f -> hook]} {
                    set predtorHook($name) $hook
                } else {
                    fail "$where: unknown class flag $f"
                }
            }
            set ends($name) {}
            set computed($name) {}
            lappend classes $name
        }
        extern {
            if {[llength $words] != 4} { fail "$where: extern NAME CALLBACKARG HEADER" }
            lassign $words - name arg h
            if {[info exists base($name)] || [info exists externArg($name)]} { fail "$where: class $name declared twice" }
            set externArg($name) $arg
            set header($name) $h
        }
        end {
            if {[llength $words] < 9} { fail "$where: end CLASS END PLURAL TARGET one|many|slots own|ref BACK NUMBER \[FLAGS\]" }
            lassign $words - cls end plural target mult own back number
            if {![info exists base($cls)]} { fail "$where: class $cls not declared" }
            if {[info exists externArg($target)]} {
                if {$own ne "ref" || $back ne "-"} { fail "$where: the outside class $target is only referred to, from one side" }
            } elseif {![info exists base($target)]} {
                fail "$where: class $target not declared"
            }
            if {$mult ni {one many slots}} { fail "$where: multiplicity $mult is not one, many or slots" }
            if {$own ni {own ref}} { fail "$where: $own is neither own nor ref" }
            if {![string is integer -strict $number]} { fail "$where: end number $number" }
            if {$number in $numbers} { fail "$where: end number $number used twice" }
            lappend numbers $number
            if {$plural eq "-"} { set plural ${end}s }
            set rec [dict create class $cls end $end plural $plural target $target mult $mult \
                         own $own back $back number $number lastpos 0 nomap 0 unlinkdel 0 \
                         afterset "" afteradd "" beforeremove "" beforeunset "" virtualget 0 \
                         where $where]
            foreach f [lrange $words 9 end] {
                if {$f in {lastpos nomap unlinkdel virtualget}} {
                    dict set rec $f 1
                } elseif {[regexp {^(afterset|beforeunset|afteradd|beforeremove):(\w+)$} $f -> flag hook]} {
                    dict set rec $flag $hook
                } else {
                    fail "$where: unknown end flag $f"
                }
            }
            set multName [dict get {one to-one many to-many slots slots} $mult]
            if {$mult ne "many" && [dict get $rec lastpos]} { fail "$where: lastpos on a $multName end" }
            foreach f {afteradd beforeremove} {
                if {$mult eq "one" && [dict get $rec $f] ne ""} { fail "$where: $f on a $multName end" }
            }
            foreach f {afterset beforeunset virtualget} {
                if {$mult ne "one" && [dict get $rec $f] ni {0 ""}} { fail "$where: $f on a $multName end" }
            }
            if {[dict get $rec unlinkdel] && ($mult eq "one" || $own ne "own")} {
                fail "$where: unlinkdel on an end that does not own a list"
            }
            if {[info exists endByName($cls,$end)]} { fail "$where: end $cls.$end declared twice" }
            set endByName($cls,$end) $rec
            lappend ends($cls) $rec
        }
        computed {
            if {[llength $words] != 4} { fail "$where: computed CLASS NUMBER MAPNAME" }
            lassign $words - cls number mapName
            if {![info exists base($cls)]} { fail "$where: class $cls not declared" }
            if {$number in $numbers} { fail "$where: end number $number used twice" }
            lappend numbers $number
            lappend computed($cls) [list $number $mapName]
        }
        default { fail "$where: unknown record [lindex $words 0]" }
    }
}

foreach c $classes {
    if {$c ni $kinds} { fail "class $c has no kind" }
}

# Kind numbers: positions in byte order of the names without their prefix.
set sortedKinds [lsort -ascii -command {apply {{a b} {
    string compare [string range $a 3 end] [string range $b 3 end]
}}} $kinds]
array set kindNo {}
set i 0
foreach k $sortedKinds { set kindNo($k) [incr i] }

# Both ends of an association must name each other and carry consecutive numbers.
foreach c $classes {
    foreach rec $ends($c) {
        set back [dict get $rec back]
        set where [dict get $rec where]
        if {$back eq "-" || [string index $back 0] eq "@"} continue
        if {![regexp {^(\w+)\.(\w+)$} $back -> bc be]} { fail "$where: back end $back is not CLASS.END" }
        if {![info exists endByName($bc,$be)]} { fail "$where: back end $back is not declared" }
        set other $endByName($bc,$be)
        if {[dict get $other back] ne "$c.[dict get $rec end]"} {
            fail "$where: back end $back does not name $c.[dict get $rec end] in return"
        }
        if {abs([dict get $other number] - [dict get $rec number]) != 1} {
            fail "$where: the ends $c.[dict get $rec end] and $back do not carry consecutive numbers"
        }
    }
}

