# Reference instrumentation hooks of mvprobe. Each probe calls the trace run time the
# installation ships (util/probe: kvt_trace.h and kvt_trace.c for C and C++, the class kvt.KvtTrace for
# Java), which appends a record to the file named by KVTTMP whenever the probe is reached: a
# function's entry a "1" record (component, the source's date), every other DDP an "X" record
# (component, DDP). A C function is named by its scope and its name, joined with "::"; a C++
# function and a Java method as the project of its language names it (kvt_cpp_name and
# kvt_java_name below), so that its trace merges against the project, and its DDPs are numbered
# as the project's control graph numbers them (kvt_ddp).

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

# The source with comments and literals blanked (line ends kept) and the offset of each line,
# into kvt_src(text) and kvt_src(starts); read once, when the first function of the file needs
# it (each file has an interpreter of its own).
proc kvt_source {} {
    global kvt_src
    if {[info exists kvt_src(text)]} return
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
    set kvt_src(text) $out
    set starts {}
    set offset 0
    foreach l [split $out "\n"] {
        lappend starts $offset
        incr offset [expr {[string length $l] + 1}]
    }
    set kvt_src(starts) $starts
}

# The package and the blocks of a Java source, beside its blanked text.
proc kvt_java_source {} {
    global kvt_java kvt_src
    if {[info exists kvt_java(text)]} return
    kvt_source
    set out $kvt_src(text)
    set kvt_java(text) $out
    set kvt_java(starts) $kvt_src(starts)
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

# The offset of the '(' that the ')' at offset close of the blanked source closes; -1 if none.
proc kvt_open_paren {text close} {
    set depth 0
    for {set open $close} {$open >= 0} {incr open -1} {
        switch -- [string index $text $open] {
            ")" { incr depth }
            "(" { if {[incr depth -1] == 0} { return $open } }
        }
    }
    return -1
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
    set open [kvt_open_paren $text $close]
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
    set ::kvt_brace $start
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
        set ::kvt_brace $brace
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

# --- C++ names ----------------------------------------------------------------------------------
# The C++ project names a method or a function defined in a namespace by its scope and its
# signature (geo::Shape::Scale (int, const char*) const ), a function at file scope by its
# signature alone, and a static one there by its source's path, "/" and its signature. The
# signature is the unqualified name, the parameters' types in parentheses and the function's own
# qualifiers: a type is its qualifiers (sorted, each with a blank after it), its type keywords
# run together ("unsignedint"), the last part of its class or typedef name without template
# arguments, then its "*" and "&"; names and default arguments are left out. mvprobe hands a hook
# the name and the line of the '{', so the parameters are read back from the source.

# The type keywords, which a parameter's type runs together.
set kvt_cpp_keywords {void char short int long float double signed unsigned bool wchar_t}

# A parameter's type as the signature writes it.
proc kvt_cpp_type {parameter} {
    # A default argument is no part of it.
    set depth 0
    set n [string length $parameter]
    for {set i 0} {$i < $n} {incr i} {
        set c [string index $parameter $i]
        switch -- $c {
            "(" - "<" - "\[" { incr depth }
            ")" - ">" - "\]" { incr depth -1 }
            "=" {
                if {$depth == 0} {
                    set parameter [string range $parameter 0 [expr {$i - 1}]]
                    break
                }
            }
        }
    }
    while {[regsub -all {<[^<>]*>} $parameter "" parameter]} {}
    set parameter [string trim $parameter]
    if {$parameter eq "..."} { return "..." }
    set qualifiers {}
    set keywords ""
    set names {}
    set after ""
    foreach token [regexp -all -inline {[A-Za-z_][\w]*(?:\s*::\s*~?[A-Za-z_]\w*)*|\*|&&?|\[[^\]]*\]} \
                       $parameter] {
        switch -regexp -- $token {
            {^(const|volatile)$} {
                if {$after eq ""} {
                    if {$token ni $qualifiers} { lappend qualifiers $token }
                } else {
                    append after " $token "
                }
            }
            {^(static|extern|register|inline|mutable|struct|class|union|enum|typename|auto)$} {}
            {^\*$} - {^&&?$} { append after $token }
            {^\[\s*\]$} { append after "*" }
            {^\[} { append after {[]} }
            default {
                if {$token in $::kvt_cpp_keywords} {
                    append keywords $token
                } else {
                    lappend names [lindex [split [regsub -all {\s} $token ""] :] end]
                }
            }
        }
    }
    # With type keywords every other name is the parameter's; without them the first is the type.
    set type [expr {$keywords ne "" ? "" : [lindex $names 0]}]
    set out ""
    foreach q [lsort $qualifiers] { append out "$q " }
    return "$out$keywords$type$after"
}

# The function's own qualifiers after its parameter list, as the signature ends with them.
proc kvt_cpp_qualifiers {tail} {
    set words {}
    foreach word [regexp -all -inline {\m(?:const|volatile)\M} [lindex [split $tail ":"] 0]] {
        if {$word ni $words} { lappend words $word }
    }
    if {![llength $words]} { return "" }
    set out " "
    foreach word [lsort $words] { append out "$word " }
    return $out
}

# {signature static} of the function head whose body opens with the '{' at offset brace of the
# blanked source, when its name's last part is base; empty otherwise. The head's ')' is the last
# one before the '{' that closes the list after the name, so that a constructor's initialisers
# and a tail's qualifiers stand between them.
proc kvt_cpp_head {text brace base} {
    set want [regsub -all {\s} $base ""]
    set close $brace
    for {set tries 0} {$tries < 64} {incr tries} {
        set close [string last ")" $text [expr {$close - 1}]]
        if {$close < 0} { return "" }
        set open [kvt_open_paren $text $close]
        if {$open < 0} { return "" }
        set tail [string range $text [expr {$close + 1}] [expr {$brace - 1}]]
        if {![regexp {^\s*((const|volatile|noexcept|override|final|throw\s*\([^()]*\))\s*)*(:.*)?$} \
                  $tail]} {
            continue
        }
        set before [string range $text [expr {$open > 200 ? $open - 200 : 0}] [expr {$open - 1}]]
        set operator [string match "operator*" $want]
        # An operator's symbols may stand apart from its keyword.
        set before [expr {$operator ? [regsub -all {\s} $before ""] : [string trimright $before]}]
        if {[string range $before end-[expr {[string length $want] - 1}] end] ne $want} { continue }
        if {!$operator && [regexp {[\w~]} [string index $before end-[string length $want]]]} {
            continue
        }
        break
    }
    if {$tries >= 64} { return "" }
    # The name as the signature writes it: a template name with "<>", an operator with a blank.
    set display $want
    if {[regexp {^operator(.*)$} $want -> symbol]} {
        set display "operator $symbol"
    } elseif {[regexp {^([~\w]+)<} $want -> plain]} {
        set display "$plain<>"
    }
    set types {}
    foreach parameter [kvt_java_split [string range $text [expr {$open + 1}] [expr {$close - 1}]]] {
        lappend types [kvt_cpp_type $parameter]
    }
    set signature "$display ([join $types {, }])[kvt_cpp_qualifiers $tail]"
    # "static" among the words since the declaration before it ended.
    set from 0
    foreach stop [list ";" "\{" "\}"] {
        set p [string last $stop $text [expr {$open - 1}]]
        if {$p + 1 > $from} { set from [expr {$p + 1}] }
    }
    set static [regexp {\mstatic\M} [string range $text $from [expr {$open - 1}]]]
    return [list $signature $static]
}

# The project's name of the function name (as mvprobe read it, perhaps qualified) whose '{' is
# on line, in the scope of the enclosing namespaces and classes ("A::B"); the k-th function of
# that name whose body opens on that line for its k-th call. Without a head read back, the name
# mvprobe gave.
proc kvt_cpp_name {name line scope} {
    global kvt_src kvt_cpp
    kvt_source
    set parts [split [string map {:: \x01} $name] \x01]
    set base [string trim [lindex $parts end]]
    set outer [lmap part [lrange $parts 0 end-1] { regsub {\s*<.*$} [string trim $part] "" }]
    set scopes [lmap part [split [string map {:: \x01} $scope] \x01] { regsub {\s*<.*$} $part "" }]
    set scopes [lsearch -all -inline -not -exact [concat $scopes $outer] ""]
    set key $line,$name
    set k [expr {[info exists kvt_cpp(taken,$key)] ? $kvt_cpp(taken,$key) : 0}]
    set kvt_cpp(taken,$key) [expr {$k + 1}]
    set found {}
    set start [lindex $kvt_src(starts) [expr {$line - 1}]]
    set ::kvt_brace $start
    if {$start ne ""} {
        set end [string first "\n" $kvt_src(text) $start]
        if {$end < 0} { set end [string length $kvt_src(text)] }
        for {set b [string first "\{" $kvt_src(text) $start]} {$b >= 0 && $b < $end} \
            {set b [string first "\{" $kvt_src(text) [expr {$b + 1}]]} {
            set head [kvt_cpp_head $kvt_src(text) $b $base]
            if {$head ne ""} { lappend found [list $b {*}$head] }
        }
    }
    if {$k >= [llength $found]} { return [join [concat $scopes [list $base]] ::] }
    lassign [lindex $found $k] ::kvt_brace signature static
    if {[llength $scopes]} { return "[join $scopes ::]::$signature" }
    if {$static} { return "$::OrigFile/$signature" }
    return $signature
}

# The project's control graph of the source, read once from <stem>.cgr beside the static results
# (the analysis writes it before the test step): kvt_cgr(functions), a list of {start end nodes}
# with the offsets of each function and its nodes {kind mark line}, a mark being the number of
# the branch the node prints, one below its DDP.
proc kvt_cgr_read {} {
    global kvt_cgr
    if {[info exists kvt_cgr(functions)]} return
    set kvt_cgr(functions) {}
    if {![info exists ::env(MRV_STA_DIR)] || $::env(MRV_STA_DIR) eq "" ||
        [catch {open [file join $::env(MRV_STA_DIR) [file tail $::OrigFile].cgr] r} in]} {
        return
    }
    set function {}
    while {[gets $in l] >= 0} {
        if {[regexp {^FUNCTION ".*" (\d+) (\d+)$} $l -> from to]} {
            set function [list $from $to {}]
        } elseif {[llength $function] &&
                  [regexp {^\d+ (\w+) (-?\d+) ".*" (\d+)$} $l -> kind mark at]} {
            lset function 2 [concat [lindex $function 2] [list [list $kind $mark $at]]]
        } elseif {[llength $function] && $l eq "END FUNCTION"} {
            lappend kvt_cgr(functions) $function
            set function {}
        }
    }
    close $in
}

# Takes the nodes of the innermost graph function that holds the body opening at offset brace,
# on line, for the component that begins (at its level of nesting); none when the graph lacks
# it. The lines guard against offsets counted otherwise (a source with CR LF line ends).
proc kvt_graph_begin {brace line} {
    global kvt_cgr kvt_fn
    kvt_cgr_read
    set level [expr {[llength $::kvt_components] + 1}]
    set kvt_fn($level,nodes) {}
    set kvt_fn($level,found) 0
    set kvt_fn($level,top) {1 1}
    set kvt_fn($level,tries) {}
    array unset kvt_fn $level,raw,*
    array unset kvt_fn $level,taken,*
    set best -1
    if {$brace eq ""} return
    foreach function $kvt_cgr(functions) {
        lassign $function from to nodes
        set first [lindex $nodes 0 2]
        set last 0
        foreach node $nodes { if {[lindex $node 2] > $last} { set last [lindex $node 2] } }
        if {$from <= $brace && $brace <= $to && $from > $best && $first ne "" &&
            $first <= $line && $line <= $last} {
            set best $from
            set kvt_fn($level,nodes) $nodes
            set kvt_fn($level,found) 1
        }
    }
    # The numbers the graph gives try blocks, which the project leaves out.
    foreach node $kvt_fn($level,nodes) {
        lassign $node kind mark
        if {$kind eq "HANDLER" && $mark > 0} { lappend kvt_fn($level,tries) $mark }
    }
}

# The mark of the first node not yet taken of a kind on a line of the current graph function
# (nodes of one kind on one line come in source order in both numberings), less the try blocks'
# numbers below it; -1 when none.
proc kvt_graph_node {kind line} {
    global kvt_fn
    set level [llength $::kvt_components]
    set i 0
    foreach node $kvt_fn($level,nodes) {
        lassign $node k mark at
        if {$k eq $kind && $at == $line && ![info exists kvt_fn($level,taken,$i)]} {
            set kvt_fn($level,taken,$i) 1
            set below 0
            foreach try $kvt_fn($level,tries) { if {$try < $mark} { incr below } }
            return [expr {$mark - $below}]
        }
        incr i
    }
    return -1
}

# The project's numbers of the DDPs that mvprobe numbered raws (one or two) for a decision of a
# kind on a line. mvprobe numbers a do loop at its while, the graph at its do, so the numbers are
# those of the graph's node on that line: an if's branches follow its mark, a loop's exit comes
# before its body (a do's at its end node, on the while's line), a case, a catch and a
# for-each's body take their node's. A decision without its node keeps the distance between the
# two numberings that the one before it left. Without a graph, the loops' numbers change places
# and a Java synchronized block, no branch of the graph, is left out.
set kvt_java_unnumbered {}
proc kvt_ddp {line kind raws} {
    global kvt_fn
    set level [llength $::kvt_components]
    if {$::Language == 0} { return $raws }
    if {!$kvt_fn($level,found)} {
        set roles {}
        dict for {k r} {While {1 -1} For-Loop {1 -1} Repeat {1 -1} End-For-Loop -1} {
            if {$k eq $kind} { set roles $r }
        }
        set out {}
        foreach ddp $raws role [lrange $roles 0 [llength $raws]-1] {
            foreach n $::kvt_java_unnumbered { if {$n < $ddp} { incr ddp -1 } }
            lappend out [expr {$ddp + ($role eq "" ? 0 : $role)}]
        }
        return $out
    }
    set mark -1
    switch -- $kind {
        If {
            set mark [kvt_graph_node IF $line]
            if {$mark >= 0} { set out [list [expr {$mark + 1}] [expr {$mark + 2}]] }
        }
        While - For-Loop {
            set mark [kvt_graph_node FOR $line]
            if {$mark >= 0} { set out [lrange [list [expr {$mark + 1}] $mark] 0 [llength $raws]-1] }
        }
        Repeat {
            set mark [kvt_graph_node ENDDO $line]
            if {$mark >= 0} { set out [list [expr {$mark + 2}] [expr {$mark + 1}]] }
        }
        Case - Else-Case {
            set mark [kvt_graph_node CASE $line]
            if {$mark >= 0} { set out [list [expr {$mark + 1}]] }
        }
        Exception {
            set mark [kvt_graph_node CATCH $line]
            if {$mark >= 0} { set out [list [expr {$mark + 1}]] }
        }
        End-For-Loop {
            set body [expr {[lindex $raws 0] - 1}]
            if {[info exists kvt_fn($level,raw,$body)]} {
                set mark 0
                set out [list [expr {$kvt_fn($level,raw,$body) - 1}]]
            }
        }
        Synchronized { set out {} }
    }
    lassign $kvt_fn($level,top) raw graph
    if {$mark < 0 && $kind ne "Synchronized"} {
        set out [lmap ddp $raws { expr {$ddp + $graph - $raw} }]
    }
    foreach ddp $raws { if {$ddp > $raw} { set raw $ddp } }
    foreach ddp $out { if {$ddp > $graph} { set graph $ddp } }
    foreach from $raws to $out { if {$to ne ""} { set kvt_fn($level,raw,$from) $to } }
    set kvt_fn($level,top) [list $raw $graph]
    return $out
}

# A C or Java string literal of a text.
proc kvt_literal {text} {
    return "\"[string map [list \\ \\\\ \" \\\"] $text]\""
}

# The call that records a DDP of the current component (without the closing semicolon).
proc kvt_probe {line kind ddp} {
    if {[kvt_component] eq ""} { return "" }
    set name [kvt_literal [kvt_component]]
    set ddp [kvt_ddp $line $kind [list $ddp]]
    if {$::Language == 2} { return "kvt.KvtTrace.ddp($name, $ddp)" }
    return "kvt_trace_ddp($name, $ddp)"
}

# The entry of the current component, dated as the source file is.
proc kvt_entry {} {
    set name [kvt_literal [kvt_component]]
    set date [kvt_literal $::InstrDate]
    if {$::Language == 2} { return "kvt.KvtTrace.entry($name, $date)" }
    return "kvt_trace_entry($name, $date)"
}

# The static results of a C++ or Java test build: the archive <stem>.sta of each source in the
# folder that MRV_STA_DIR names (the build action sets it to the data directory, where the
# loading of the module test asks for it). It lists no component: the hooks name only functions
# the project lists, whose components and control graphs come from the analyzer, and a module
# section for one of them would be loaded again as a duplicate. Written whole or not at all.
proc kvt_write_archive {} {
    if {$::Language == 0 || ![info exists ::env(MRV_STA_DIR)] || $::env(MRV_STA_DIR) eq ""} {
        return
    }
    set language [expr {$::Language == 1 ? "C++" : "Java"}]
    set path [file join $::env(MRV_STA_DIR) [file rootname [file tail $::OrigFile]].sta]
    set temp $path.part
    if {[catch {
        set out [open $temp w]
        puts $out [join [list {<archive V3.0>} *NA* SOURCE .EF. LANG/$language *CV* \
            CURRENT_VERSION *CM* CURRENT_VERSION *FI*] "\n"]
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
        kvt_graph_begin $::kvt_brace $line
    } elseif {$::Language == 1} {
        set name [kvt_cpp_name $name $line $scope]
        kvt_graph_begin $::kvt_brace $line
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
    lassign [kvt_ddp $line $kind [list $first $second]] first second
    if {$::Language == 2} { return "kvt.KvtTrace.cond($name, $first, $second, ($condition))" }
    return "kvt_trace_cond($name, $first, $second, ($condition) ? 1 : 0)"
}

proc DecisionPath {line kind path label indent switch} { return "[kvt_probe $line $kind $path];" }
proc Exception {line kind path text} {
    if {$::Language == 2 && $kind eq "Synchronized"} {
        if {[kvt_component] ne ""} {
            lappend ::kvt_java_unnumbered $path
            kvt_ddp $line $kind [list $path]
        }
        return ""
    }
    return "[kvt_probe $line $kind $path];"
}
# The probes in and after a wrapped loop: Java's for-each and C++'s range-based for.
proc JavaFor15Ddp {line kind path text} {
    return [kvt_probe $line $kind $path]
}
proc SwitchBeginning {depth} { return "" }

# Static-results records are not kept by these hooks (see kvt_write_archive).
proc AddStaDDP {path kind line text} { return "" }
proc AddStaPseudocode {word} { return "" }
