# FunctionNaming: the functions defined in the sources have names in lower case with
# underscores, and a function visible outside its file (not static), main apart, begins with its
# file's name and an underscore. Functions only declared (library headers) are not checked.
proc ::nrmw::rules::functionName {symbol} {
    set where [Class [GetRole $symbol definedIn]]
    if {$where ne "ScopeGlobal" && $where ne "ScopeTranslationUnit"} { return 1 }
    set name [Get $symbol name]
    # A letter a-z, then only a-z, digits and underscores: a word of ASCII characters, without
    # capitals, that begins with a letter a-z. Glob patterns and character classes do this
    # without the cost of a regular expression at every function.
    if {[string match {*[A-Z]*} $name] || ![string match {[a-z]*} $name]
            || ![string is ascii $name] || ![string is wordchar $name]} {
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
# One walk over the functions and on to their symbols. A function is defined when it has a
# function scope, whose function is the function itself: going through it keeps exactly the
# defined functions without a script per function.
MapRole application function -filterclass FunctionBuiltout scopeFunction function \
    symbol ::nrmw::rules::functionName
