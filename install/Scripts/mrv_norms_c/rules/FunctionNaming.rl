# FunctionNaming: the functions defined in the sources have names in lower case with
# underscores, and a function visible outside its file (not static), main apart, begins with its
# file's name and an underscore. Functions only declared (library headers) are not checked.
proc ::nrmw::rules::functionName {symbol} {
    set where [Class [GetRole $symbol definedIn]]
    if {$where ne "ScopeGlobal" && $where ne "ScopeTranslationUnit"} { return 1 }
    set name [Get $symbol name]
    if {![regexp {^[a-z][a-z0-9_]*$} $name]} {
        Violation $symbol FunctionNaming "function $name: not in lower case with underscores"
        return 1
    }
    if {$name eq "main" || $where ne "ScopeGlobal"} { return 1 }
    set stem [file rootname [file tail [Get [GetRole $symbol file] pathname]]]
    if {![string match "${stem}_*" $name]} {
        Violation $symbol FunctionNaming "external function $name: does not begin with ${stem}_"
    }
    return 1
}
proc ::nrmw::rules::isDefined {function} {
    expr {![isNullObject [GetRole $function scopeFunction]]}
}
# One walk over the functions and on to their symbols.
MapRole application function -filterclass FunctionBuiltout -filter ::nrmw::rules::isDefined \
    symbol ::nrmw::rules::functionName
