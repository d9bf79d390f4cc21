# Reference instrumentation hooks of mvprobe. Each probe calls the trace run time the
# installation ships (util/probe: kvt_trace.h and kvt_trace.c for C and C++, the class kvt.KvtTrace for
# Java), which appends a record to the file named by KVTTMP whenever the probe is reached: a
# function's entry a "1" record (component, the source's date), every other DDP an "X" record
# (component, DDP). A C or C++ component is named by its scope and its name, joined with "::"; a
# Java method as the Java project names it (kvt_java_name below), so that its trace merges against
# the project.

set kvt_components {}

proc kvt_component {} { return [lindex $::kvt_components end] }

# --- Java names ---------------------------------------------------------------------------------
# The project names a method by its package, its classes and its signature, joined with "."
# (p.Outer.Inner.size(java.util.List,int[],String[])): the parameters' types as written, without
# type arguments, names and modifiers; a varargs parameter as its element type; brackets after a
# parameter's name or after the list count as the type's. mvprobe hands a hook the method's name,
# the line of its '{' and its classes (interfaces left out), so the rest is read back from the
# source. Methods of anonymous, local and enum classes and static initialisers are no components
# of the project: they get no probes.

# The source with comments and literals blanked (line ends kept), the offset of each line and
# the package; read once, when the first method of the file needs it (each file has an
# interpreter of its own).
proc kvt_java_source {} {
    global kvt_java
    if {[info exists kvt_java(text)]} return
    set text ""
    if {![catch {open $::OrigFile r} in]} {
        set text [read $in]
        close $in
    }
    set out ""
    set at 0
    set n [string length $text]
    while {[regexp -start $at -indices {[/"']} $text found]} {
        set i [lindex $found 0]
        set c [string index $text $i]
        set next [string index $text [expr {$i + 1}]]
        if {$c eq "/" && $next eq "/"} {
            set end [string first "\n" $text $i]
            if {$end < 0} { set end $n }
            incr end -1
        } elseif {$c eq "/" && $next eq "*"} {
            set end [string first "*/" $text [expr {$i + 2}]]
            set end [expr {$end < 0 ? $n - 1 : $end + 1}]
        } elseif {$c eq "/"} {
            append out [string range $text $at $i]
            set at [expr {$i + 1}]
            continue
        } else {
            set end [expr {$i + 1}]
            while {$end < $n} {
                set ch [string index $text $end]
                if {$ch eq "\\"} { incr end 2; continue }
                if {$ch eq $c || $ch eq "\n"} break
                incr end
            }
        }
        append out [string range $text $at [expr {$i - 1}]]
        append out [regsub -all {[^\n]} [string range $text $i $end] " "]
        set at [expr {$end + 1}]
    }
    append out [string range $text $at end]
    set kvt_java(text) $out
    set starts {}
    set offset 0
    foreach l [split $out "\n"] {
        lappend starts $offset
        incr offset [expr {[string length $l] + 1}]
    }
    set kvt_java(starts) $starts
    set kvt_java(package) ""
    if {[regexp {\mpackage\s+([\w$.\s]+);} $out -> package]} {
        set kvt_java(package) [regsub -all {\s} $package ""]
    }
    # The blocks, in the order they open: {open close kind name}, kind "type" for the body of a
    # class or interface, "other" for an enum's, an annotation type's and any other block.
    set blocks {}
    set open {}
    foreach brace [regexp -all -indices -inline {[{}]} $out] {
        set at [lindex $brace 0]
        if {[string index $out $at] eq "\{"} {
            # The block's head: from the end of what stands before it (no max(): the
            # interpreter runs without Tcl's library).
            set from 0
            foreach stop [list ";" "\{" "\}"] {
                set p [string last $stop $out [expr {$at - 1}]]
                if {$p + 1 > $from} { set from [expr {$p + 1}] }
            }
            set kind other
            set name ""
            if {[regexp {(?:^|[^.\w$])(@?\s*)(class|interface|enum)\s+([\w$]+)[^;{}]*$} \
                     [string range $out $from [expr {$at - 1}]] -> at_sign keyword name] &&
                $keyword ne "enum" && [string trim $at_sign] eq ""} {
                set kind type
            }
            lappend open [llength $blocks]
            lappend blocks [list $at [string length $out] $kind $name]
        } elseif {[llength $open]} {
            lset blocks [lindex $open end] 1 $at
            set open [lrange $open 0 end-1]
        }
    }
    set kvt_java(blocks) $blocks
}

# The classes that hold the block opening at offset brace, outermost first; empty when a block
# other than a class's or an interface's body holds it (a method, an anonymous or local class,
# an enum), whose methods the project does not list.
proc kvt_java_classes {brace} {
    global kvt_java
    set classes {}
    foreach block $kvt_java(blocks) {
        lassign $block open close kind name
        if {$open >= $brace} break
        if {$close < $brace} continue
        if {$kind ne "type"} { return "" }
        lappend classes $name
    }
    return $classes
}

# The signature of the method head whose body opens with the '{' at offset brace of the blanked
# source, when its name is name; empty otherwise.
proc kvt_java_head {text brace name} {
    set close [string last ")" $text $brace]
    if {$close < 0} { return "" }
    set tail [string range $text [expr {$close + 1}] [expr {$brace - 1}]]
    if {![regexp {^\s*((?:\[\s*\]\s*)*)(?:throws\s[\w$.,<>?&\[\]\s]*)?$} $tail -> dims]} {
        return ""
    }
    set depth 0
    for {set open $close} {$open >= 0} {incr open -1} {
        switch -- [string index $text $open] {
            ")" { incr depth }
            "(" { if {[incr depth -1] == 0} break }
        }
    }
    if {$open < 0} { return "" }
    if {![regexp {([\w$]+)\s*$} [string range $text 0 [expr {$open - 1}]] -> head] ||
        $head ne $name} {
        return ""
    }
    set types {}
    foreach parameter [kvt_java_split [string range $text [expr {$open + 1}] [expr {$close - 1}]]] {
        lappend types [kvt_java_type $parameter]
    }
    return "$name\([join $types ,]\)[string repeat {[]} [regexp -all {\[} $dims]]"
}

# The parameters of a list, split at the commas outside brackets.
proc kvt_java_split {list} {
    if {[string trim $list] eq ""} { return {} }
    set parts {}
    set depth 0
    set from 0
    set n [string length $list]
    for {set i 0} {$i < $n} {incr i} {
        switch -- [string index $list $i] {
            "(" - "<" - "\[" { incr depth }
            ")" - ">" - "\]" { incr depth -1 }
            "," {
                if {$depth == 0} {
                    lappend parts [string range $list $from [expr {$i - 1}]]
                    set from [expr {$i + 1}]
                }
            }
        }
    }
    lappend parts [string range $list $from end]
    return $parts
}

# A parameter's type as the signature writes it.
proc kvt_java_type {parameter} {
    # Annotations (with their arguments) and modifiers are no part of it.
    regsub -all {@\s*[\w$.]+\s*(\([^()]*\))?} $parameter " " parameter
    regsub -all {\mfinal\M} $parameter " " parameter
    while {[regsub -all {<[^<>]*>} $parameter " " parameter]} {}
    set parameter [string trim $parameter]
    if {![regexp {^(.*?)\s*[\w$]+\s*((?:\[\s*\]\s*)*)$} $parameter -> type dims]} {
        return [regsub -all {\s} $parameter ""]
    }
    set type [string map {... ""} [regsub -all {\s} $type ""]]
    return "$type[string repeat {[]} [regexp -all {\[} $dims]]"
}

# The project's name of the method name whose '{' is on line, in the classes scope ("A::B"); the
# k-th method of that name whose body opens on that line for its k-th call. Empty for a method
# the project does not list.
proc kvt_java_name {name line scope} {
    global kvt_java
    kvt_java_source
    set key $line,$name
    set k [expr {[info exists kvt_java(taken,$key)] ? $kvt_java(taken,$key) : 0}]
    set kvt_java(taken,$key) [expr {$k + 1}]
    set signature $name
    set start [lindex $kvt_java(starts) [expr {$line - 1}]]
    if {$start ne ""} {
        set end [string first "\n" $kvt_java(text) $start]
        if {$end < 0} { set end [string length $kvt_java(text)] }
        set found {}
        for {set b [string first "\{" $kvt_java(text) $start]} {$b >= 0 && $b < $end} \
            {set b [string first "\{" $kvt_java(text) [expr {$b + 1}]]} {
            set head [kvt_java_head $kvt_java(text) $b $name]
            if {$head ne ""} { lappend found [list $b $head] }
        }
    }
    if {$k < [llength $found]} {
        # The classes as the source nests them: mvprobe's scope leaves interfaces out.
        lassign [lindex $found $k] brace signature
        set parts [kvt_java_classes $brace]
        if {$parts eq ""} { return "" }
    } else {
        # A generic class is named without its type parameters.
        set parts [lmap part [split [string map {:: \x01} $scope] \x01] {
            regsub {\s*<.*$} $part ""
        }]
    }
    if {$kvt_java(package) ne ""} { set parts [linsert $parts 0 $kvt_java(package)] }
    return [join [concat $parts [list $signature]] .]
}

# The project's number of a DDP of the current Java method. Its control graph has no branch for
# a synchronized block, so the numbers after one come down by one; and a loop's exit comes
# before its body there, so the two numbers the loop takes change places (kind: "Body" or
# "Exit" for a loop's, empty for any other).
set kvt_java_unnumbered {}
proc kvt_java_ddp {ddp {kind ""}} {
    set below 0
    foreach n $::kvt_java_unnumbered { if {$n < $ddp} { incr below } }
    set ddp [expr {$ddp - $below}]
    switch -- $kind {
        Body { incr ddp }
        Exit { incr ddp -1 }
    }
    return $ddp
}

# A C or Java string literal of a text.
proc kvt_literal {text} {
    return "\"[string map [list \\ \\\\ \" \\\"] $text]\""
}

# The call that records a DDP of the current component (without the closing semicolon).
proc kvt_probe {ddp {kind ""}} {
    if {[kvt_component] eq ""} { return "" }
    set name [kvt_literal [kvt_component]]
    if {$::Language == 2} { return "kvt.KvtTrace.ddp($name, [kvt_java_ddp $ddp $kind])" }
    return "kvt_trace_ddp($name, $ddp)"
}

# The entry of the current component, dated as the source file is.
proc kvt_entry {} {
    set name [kvt_literal [kvt_component]]
    set date [kvt_literal $::InstrDate]
    if {$::Language == 2} { return "kvt.KvtTrace.entry($name, $date)" }
    return "kvt_trace_entry($name, $date)"
}

# The static results of a Java test build: the archive <stem>.sta of each source in the folder
# that MRV_STA_DIR names (the build action sets it to the data directory, where the loading of the
# module test asks for it). It lists no component: the hooks probe only methods the project
# lists, whose components and control graphs come from the analyzer, and a module section for one
# of them would be loaded again as a duplicate. Written whole or not at all.
proc kvt_write_archive {} {
    if {$::Language != 2 || ![info exists ::env(MRV_STA_DIR)] || $::env(MRV_STA_DIR) eq ""} {
        return
    }
    set path [file join $::env(MRV_STA_DIR) [file rootname [file tail $::OrigFile]].sta]
    set temp $path.part
    if {[catch {
        set out [open $temp w]
        puts $out [join {{<archive V3.0>} *NA* SOURCE .EF. LANG/Java *CV* CURRENT_VERSION
            *CM* CURRENT_VERSION *FI*} "\n"]
        close $out
        file rename -force $temp $path
    } message]} {
        catch {close $out}
        file delete -force $temp
        error "cannot write the static results $path: $message"
    }
}

proc FileBeforeOpen {} {}
proc FileAfterClose {} { kvt_write_archive }

proc FileBeginning {} {
    if {$::Language == 2} { return "/* instrumented for the trace run time kvt.KvtTrace */" }
    return "#include \"kvt_trace.h\""
}

proc FileEnd {} { return "" }

proc FunctionBeginning {name line scope indent} {
    if {$::Language == 2} {
        if {[llength $::kvt_components] > 0 || $name eq "static" ||
            [regexp {(^|::)anonymous_} $scope]} {
            lappend ::kvt_components ""
            return ""
        }
        set name [kvt_java_name $name $line $scope]
        if {$name eq ""} {
            lappend ::kvt_components ""
            return ""
        }
        set ::kvt_java_unnumbered {}
    } elseif {$scope ne ""} {
        set name "${scope}::$name"
    }
    lappend ::kvt_components $name
    return "$indent[kvt_entry];"
}

proc FunctionReturn {} { return "" }

proc FunctionEnd {} {
    set ::kvt_components [lrange $::kvt_components 0 end-1]
    return ""
}

proc ClassBeginning {name line scope} { return "" }
proc ClassEnd {} { return "" }

# A condition becomes an expression that records the branch taken and yields the condition.
proc Condition {line kind other first second condition} {
    set condition [string map [list \\\{ \{ \\\} \}] $condition]
    if {[kvt_component] eq ""} { return $condition }
    set name [kvt_literal [kvt_component]]
    if {$::Language == 2} {
        # A loop's condition holds while the body runs.
        set loop [expr {$kind in {While For-Loop Repeat}}]
        set first [kvt_java_ddp $first [expr {$loop ? "Body" : ""}]]
        set second [kvt_java_ddp $second [expr {$loop ? "Exit" : ""}]]
        return "kvt.KvtTrace.cond($name, $first, $second, ($condition))"
    }
    return "kvt_trace_cond($name, $first, $second, ($condition) ? 1 : 0)"
}

proc DecisionPath {line kind path label indent switch} { return "[kvt_probe $path];" }
proc Exception {line kind path text} {
    if {$::Language == 2 && $kind eq "Synchronized"} {
        if {[kvt_component] ne ""} { lappend ::kvt_java_unnumbered $path }
        return ""
    }
    return "[kvt_probe $path];"
}
# The probes in and after a wrapped loop: Java's for-each and C++'s range-based for.
proc JavaFor15Ddp {line kind path text} {
    return [kvt_probe $path [dict get {For-Loop Body End-For-Loop Exit} $kind]]
}
proc SwitchBeginning {depth} { return "" }

# Static-results records are not kept by these hooks (see kvt_write_archive).
proc AddStaDDP {path kind line text} { return "" }
proc AddStaPseudocode {word} { return "" }
