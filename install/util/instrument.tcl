# Instrumentation script of mrv_c: Instrument writes the probe header that every instrumented
# source includes. It sizes the condition-coverage tables of each component, names each component
# as the results model does (a static function or main is "file/name") and dates the file, and
# includes the probe run time's own header, kvt_probe.h, which defines the KVT_ macros.

# A C string literal of a text.
proc kvt_c_literal {text} {
    return "\"[string map [list \\ \\\\ \" \\\" \n \\n] $text]\""
}

proc Instrument {} {
    global kvt_header kvt_date kvt_func
    # Normalized, a name that begins with '|' stays a file name instead of a command to run.
    set out [open [file normalize $kvt_header] w]
    puts $out "/* Probe header of an instrumented source dated $kvt_date */"
    puts $out "#ifndef KVT_PROBE_HEADER_INCLUDED"
    puts $out "#define KVT_PROBE_HEADER_INCLUDED"
    puts $out "#include \"kvt_probe.h\""
    # A copy that uses _Float128 itself is renamed like the others: the type is given back under
    # the new name wherever the compiler has it.
    puts $out "#ifdef __FLT128_MAX__"
    puts $out "typedef _Float128 kvt_float128;"
    puts $out "#endif"
    # The preprocessed copy may hold glibc's typedefs of _Float32 and its kin, made for the
    # dialect's older compiler; GCC 7 and later take those names as keywords. The copy is
    # self-contained, so its uses are renamed all alike.
    foreach t {_Float32 _Float64 _Float32x _Float64x _Float128} {
        puts $out "#define $t kvt[string tolower $t]"
    }
    # The preprocessed copy holds va_arg(v, t) as __builtin_va_arg_incr(v, (t*)0): any type,
    # structures and variably sized ones included.
    puts $out "#ifndef __builtin_va_arg_incr"
    puts $out "#define __builtin_va_arg_incr(v, p) __builtin_va_arg(v, __typeof__(*(p)))"
    puts $out "#endif"
    puts $out "#endif"
    foreach component $kvt_func {
        set number [lindex $component 1]
        puts $out "#undef KVT_SZ_VECT_COMP$number"
        puts $out "#define KVT_SZ_VECT_COMP$number [lindex $component 7]"
        puts $out "#undef KVT_CM_NEST_COMP$number"
        puts $out "#define KVT_CM_NEST_COMP$number [lindex $component 8]"
        puts $out "#undef KVT_NAME_COMP$number"
        puts $out "#define KVT_NAME_COMP$number [kvt_c_literal [lindex $component 0]]"
    }
    # A call through a pointer names callee 0: no name.
    puts $out "#undef KVT_NAME_COMP0"
    puts $out "#define KVT_NAME_COMP0 ((const char*)0)"
    puts $out "#undef KVT_DATE"
    puts $out "#define KVT_DATE [kvt_c_literal $kvt_date]"
    close $out
}
