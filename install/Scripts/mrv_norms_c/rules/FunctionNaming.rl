# FunctionNaming: function names are in lower case with underscores, and a function visible
# outside its file (not static), main apart, begins with its file's name and an underscore.
proc ::nrmw::rules::functionName {symbol} {
    set name [Get $symbol name]
    if {![regexp {^[a-z][a-z0-9_]*$} $name]} {
        Violation $symbol FunctionNaming "function $name: not in lower case with underscores"
        return 1
    }
    if {$name eq "main" || [Class [GetRole $symbol definedIn]] ne "ScopeGlobal"} { return 1 }
    set stem [file rootname [file tail [Get [GetRole $symbol file] pathname]]]
    if {![string match "${stem}_*" $name]} {
        Violation $symbol FunctionNaming "external function $name: does not begin with ${stem}_"
    }
    return 1
}
MapRole application function -filterclass FunctionBuiltout symbol ::nrmw::rules::functionName
