# Reference instrumentation hooks of mvprobe. Each probe calls the trace run time the
# installation ships (util/probe: kvt_trace.h and kvt_trace.c for C and C++, the class kvt.KvtTrace for
# Java), which appends a record to the file named by KVTTMP whenever the probe is reached: a
# function's entry a "1" record (component, the source's date), every other DDP an "X" record
# (component, DDP). A component is named by its scope and its name, joined with "::".

set kvt_components {}

proc kvt_component {} { return [lindex $::kvt_components end] }

# A C or Java string literal of a text.
proc kvt_literal {text} {
    return "\"[string map [list \\ \\\\ \" \\\"] $text]\""
}

# The call that records a DDP of the current component (without the closing semicolon).
proc kvt_probe {ddp} {
    set name [kvt_literal [kvt_component]]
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

proc FileBeforeOpen {} {}
proc FileAfterClose {} {}

proc FileBeginning {} {
    if {$::Language == 2} { return "/* instrumented for the trace run time kvt.KvtTrace */" }
    return "#include \"kvt_trace.h\""
}

proc FileEnd {} { return "" }

proc FunctionBeginning {name line scope indent} {
    if {$scope ne ""} { set name "${scope}::$name" }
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
    set name [kvt_literal [kvt_component]]
    if {$::Language == 2} { return "kvt.KvtTrace.cond($name, $first, $second, ($condition))" }
    return "kvt_trace_cond($name, $first, $second, ($condition) ? 1 : 0)"
}

proc DecisionPath {line kind path label indent switch} { return "[kvt_probe $path];" }
proc Exception {line kind path text} { return "[kvt_probe $path];" }
# The probes in and after a wrapped loop: Java's for-each and C++'s range-based for.
proc JavaFor15Ddp {line kind path text} { return [kvt_probe $path] }
proc SwitchBeginning {depth} { return "" }

# Static-results records are not kept by these hooks.
proc AddStaDDP {path kind line text} { return "" }
proc AddStaPseudocode {word} { return "" }
