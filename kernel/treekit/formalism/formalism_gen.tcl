# Generates the definition of a formalism from its table (see kernel/syn_c/formalism/c_formalism.tbl for the format):
#   tclsh formalism_gen.tcl TABLE LANG OUT_SOURCE OUT_HEADER HEADER_INCLUDE_NAME
# The source defines the exported <LANG>_<version>_op_*, _ph_*, _fr_* variables and <LANG>_<version>_Init;
# the header declares them. Any inconsistency in the table stops the build with a message.

proc fail {msg} {
    puts stderr "formalism_gen: $msg"
    exit 1
}

if {[llength $argv] != 5} {
    fail "usage: formalism_gen.tcl TABLE LANG OUT_SOURCE OUT_HEADER HEADER_INCLUDE_NAME"
}
lassign $argv table lang outSource outHeader headerName

if {[catch {open $table r} chan]} {
    fail "cannot read $table: $chan"
}
set text [read $chan]
close $chan

# Join continuation lines (indented) to the record they continue.
set records {}
set lineNo 0
foreach line [split $text \n] {
    incr lineNo
    set trimmed [string trim $line]
    if {$trimmed eq "" || [string index $trimmed 0] eq "#"} continue
    if {[string is space [string index $line 0]]} {
        if {![llength $records]} { fail "$table:$lineNo: continuation line without a record" }
        set last [lindex $records end]
        lset records end [list [lindex $last 0] "[lindex $last 1] $trimmed"]
    } else {
        lappend records [list $lineNo $trimmed]
    }
}

set formalism ""
set version ""
set ops {}          ;# operator names in index order
set phyla {}        ;# phylum names in number order
set frames {}       ;# {name atomtype controls}
array set opKind {}
array set opArg {}
array set phItems {}
array set phLine {}
set atomTypes {void integer string name coord tree}

foreach rec $records {
    lassign $rec ln body
    if {[catch {llength $body}]} { fail "$table:$ln: malformed line" }
    set words [regexp -all -inline {\S+} $body]
    set tag [lindex $words 0]
    switch -- $tag {
        formalism {
            if {[llength $words] != 3 || ![string is integer -strict [lindex $words 2]]} {
                fail "$table:$ln: expected 'formalism NAME VERSION'"
            }
            lassign $words - formalism version
        }
        op {
            set name [lindex $words 1]
            set kind [lindex $words 2]
            set rest [lrange $words 3 end]
            if {![regexp {^[A-Za-z_][A-Za-z0-9_]*$} $name]} { fail "$table:$ln: bad operator name '$name'" }
            if {[info exists opKind($name)]} { fail "$table:$ln: operator '$name' defined twice" }
            switch -- $kind {
                atom {
                    if {[llength $rest] != 1 || [lsearch -exact $atomTypes [lindex $rest 0]] < 0} {
                        fail "$table:$ln: atom '$name' needs one atom type of: $atomTypes"
                    }
                }
                list* - list+ {
                    if {[llength $rest] != 1} { fail "$table:$ln: list '$name' needs one element phylum" }
                }
                fixed {
                    if {[llength $rest] < 1 || [llength $rest] > 65533} {
                        fail "$table:$ln: fixed operator '$name' needs 1 to 65533 child phyla"
                    }
                }
                default { fail "$table:$ln: unknown operator kind '$kind'" }
            }
            set opKind($name) $kind
            set opArg($name) $rest
            lappend ops $name
        }
        ph {
            set name [lindex $words 1]
            if {![regexp {^[A-Za-z_][A-Za-z0-9_]*$} $name]} { fail "$table:$ln: bad phylum name '$name'" }
            if {[info exists phItems($name)]} { fail "$table:$ln: phylum '$name' defined twice" }
            set phItems($name) [lrange $words 2 end]
            set phLine($name) $ln
            lappend phyla $name
        }
        fr {
            if {[llength $words] != 4 || [lsearch -exact $atomTypes [lindex $words 2]] < 0
                || ![string is integer -strict [lindex $words 3]]} {
                fail "$table:$ln: expected 'fr NAME ATOMTYPE CONTROLS'"
            }
            lappend frames [lrange $words 1 3]
        }
        default { fail "$table:$ln: unknown record '$tag'" }
    }
}

if {$formalism eq ""} { fail "$table: no 'formalism' line" }
if {![llength $ops]} { fail "$table: no operators" }

# Every phylum a slot or a list names must exist.
foreach op $ops {
    if {$opKind($op) ne "atom"} {
        foreach ph $opArg($op) {
            if {![info exists phItems($ph)]} { fail "$table: operator '$op' names unknown phylum '$ph'" }
        }
    }
}

# Expands a phylum row to operator names. With trailer 0 the +meta item is left out (used when a row
# is included in another with @NAME).
array set expanding {}
proc expand {ph withTrailer} {
    global phItems phLine ops opKind expanding table
    if {[info exists expanding($ph)]} { fail "$table:$phLine($ph): phylum '$ph' includes itself" }
    set expanding($ph) 1
    set result {}
    array set held {}
    foreach item $phItems($ph) {
        if {$item eq "+meta"} {
            if {$withTrailer} { set add {meta edited_text} } else { set add {} }
        } elseif {$item eq "*"} {
            set add $ops
        } elseif {[string index $item 0] eq "@"} {
            set sub [string range $item 1 end]
            if {![info exists phItems($sub)]} { fail "$table:$phLine($ph): '$ph' includes unknown phylum '$sub'" }
            set add [expand $sub 0]
        } else {
            if {![info exists opKind($item)]} { fail "$table:$phLine($ph): '$ph' names unknown operator '$item'" }
            set add [list $item]
        }
        foreach op $add {
            if {![info exists held($op)]} {
                set held($op) 1
                lappend result $op
            }
        }
    }
    unset expanding($ph)
    return $result
}

set prefix "${lang}_${version}"
set atomVar(void) vtp_at_void
set atomVar(integer) vtp_at_integer
set atomVar(string) vtp_at_string
set atomVar(name) vtp_at_name
set atomVar(coord) vtp_at_coord
set atomVar(tree) vtp_at_tree

# ---- header ----
set guard [string toupper [regsub -all {[^A-Za-z0-9]} $headerName _]]
set h {}
lappend h "// Generated from [file tail $table] by formalism_gen.tcl: do not edit."
lappend h "#ifndef $guard"
lappend h "#define $guard"
lappend h ""
lappend h "#include <treekit/vtp.h>"
lappend h ""
lappend h "#ifdef __cplusplus"
lappend h "extern \"C\" \{"
lappend h "#endif"
lappend h ""
lappend h "/* Defines the formalism \"$formalism\" version $version once; later calls do nothing. */"
lappend h "void ${prefix}_Init(void);"
lappend h ""
lappend h "#define ${prefix}_OPERATOR_COUNT [llength $ops]"
lappend h "#define ${prefix}_PHYLUM_COUNT [llength $phyla]"
lappend h "#define ${prefix}_FRAME_COUNT [llength $frames]"
lappend h ""
lappend h "/* X(name) for each operator in index order, for tables indexed by operator index. */"
lappend h "#define ${prefix}_OPERATORS(X) \\"
foreach op [lrange $ops 0 end-1] { lappend h "    X($op) \\" }
lappend h "    X([lindex $ops end])"
lappend h ""
set i 0
foreach op $ops {
    lappend h "extern VTP_OperatorP ${prefix}_op_$op; /* $i */"
    incr i
}
lappend h ""
set i 0
foreach ph $phyla {
    lappend h "extern VTP_PhylumP ${prefix}_ph_$ph; /* $i */"
    incr i
}
lappend h ""
foreach fr $frames {
    lappend h "extern VTP_FrameP ${prefix}_fr_[lindex $fr 0];"
}
lappend h ""
lappend h "#ifdef __cplusplus"
lappend h "\}"
lappend h "#endif"
lappend h ""
lappend h "#endif"

# ---- source ----
set s {}
lappend s "// Generated from [file tail $table] by formalism_gen.tcl: do not edit."
lappend s "#include <$headerName>"
lappend s ""
lappend s "extern \"C\" \{"
foreach op $ops { lappend s "VTP_OperatorP ${prefix}_op_$op;" }
foreach ph $phyla { lappend s "VTP_PhylumP ${prefix}_ph_$ph;" }
foreach fr $frames { lappend s "VTP_FrameP ${prefix}_fr_[lindex $fr 0];" }
lappend s "\}"
lappend s ""
lappend s "namespace \{"
lappend s ""
lappend s "VTP_FormalismP formalism;"
lappend s ""
lappend s "enum OpKind \{ kAtom, kList0, kList1, kFixed \};"
lappend s ""
lappend s "struct OperatorDef \{"
lappend s "    const char *name;"
lappend s "    VTP_OperatorP *var;"
lappend s "    OpKind kind;"
lappend s "    VTP_AtomTypeP *atomType;      // atom"
lappend s "    VTP_PhylumP *const *phyla;    // list: one entry; fixed: one per slot"
lappend s "    unsigned short arity;         // fixed"
lappend s "\};"
lappend s ""
lappend s "struct PhylumDef \{"
lappend s "    const char *name;"
lappend s "    VTP_PhylumP *var;"
lappend s "    VTP_OperatorP *const *operators; // null-terminated, in order of addition"
lappend s "\};"
lappend s ""
lappend s "struct FrameDef \{"
lappend s "    const char *name;"
lappend s "    VTP_FrameP *var;"
lappend s "    VTP_AtomTypeP *atomType;"
lappend s "    unsigned int controls;"
lappend s "\};"
lappend s ""

# Child phylum arrays of the operators.
foreach op $ops {
    if {$opKind($op) ne "atom"} {
        set refs {}
        foreach ph $opArg($op) { lappend refs "&${prefix}_ph_$ph" }
        lappend s "VTP_PhylumP *const slots_$op\[\] = \{[join $refs {, }]\};"
    }
}
lappend s ""

lappend s "const OperatorDef operators\[\] = \{"
foreach op $ops {
    set var "&${prefix}_op_$op"
    switch -- $opKind($op) {
        atom  { lappend s "    \{\"$op\", $var, kAtom, &$atomVar([lindex $opArg($op) 0]), nullptr, 0\}," }
        list* { lappend s "    \{\"$op\", $var, kList0, nullptr, slots_$op, 0\}," }
        list+ { lappend s "    \{\"$op\", $var, kList1, nullptr, slots_$op, 0\}," }
        fixed { lappend s "    \{\"$op\", $var, kFixed, nullptr, slots_$op, [llength $opArg($op)]\}," }
    }
}
lappend s "\};"
lappend s ""

foreach ph $phyla {
    set refs {}
    foreach op [expand $ph 1] { lappend refs "&${prefix}_op_$op" }
    lappend refs nullptr
    set line "VTP_OperatorP *const members_$ph\[\] = \{"
    set body {}
    set cur "   "
    foreach r $refs {
        if {[string length $cur] + [string length $r] > 100} {
            lappend body $cur
            set cur "   "
        }
        append cur " $r,"
    }
    lappend body $cur
    lappend s $line
    foreach b $body { lappend s $b }
    lappend s "\};"
}
lappend s ""

lappend s "const PhylumDef phyla\[\] = \{"
foreach ph $phyla {
    lappend s "    \{\"$ph\", &${prefix}_ph_$ph, members_$ph\},"
}
lappend s "\};"
lappend s ""

lappend s "const FrameDef frames\[\] = \{"
foreach fr $frames {
    lassign $fr name at ctl
    lappend s "    \{\"$name\", &${prefix}_fr_$name, &$atomVar($at), ${ctl}u\},"
}
lappend s "\};"
lappend s ""
lappend s "\} // namespace"
lappend s ""
lappend s "extern \"C\" void ${prefix}_Init(void)"
lappend s "\{"
lappend s "    // Made already (loaded from its .ast, or by an earlier call): bind the handles to it."
lappend s "    if (VTP_FormalismP found = VTP_FormalismFind(\"$formalism\", $version)) \{"
lappend s "        for (const OperatorDef &op : operators)"
lappend s "            *op.var = VTP_OperatorByName(op.name, found);"
lappend s "        for (const PhylumDef &ph : phyla)"
lappend s "            *ph.var = VTP_PhylumByName(ph.name, found);"
lappend s "        for (const FrameDef &fr : frames)"
lappend s "            *fr.var = VTP_FrameByName(fr.name, found);"
lappend s "        return;"
lappend s "    \}"
lappend s "    formalism = VTP_FormalismMake(\"$formalism\", $version);"
lappend s ""
lappend s "    // Operators in index order: the kit numbers them as they are made."
lappend s "    for (const OperatorDef &op : operators) \{"
lappend s "        switch (op.kind) \{"
lappend s "        case kAtom: *op.var = VTP_OperatorMakeAtom(op.name, formalism); break;"
lappend s "        case kList0: *op.var = VTP_OperatorMakeList(op.name, formalism, VTP_LIST0_ARITY); break;"
lappend s "        case kList1: *op.var = VTP_OperatorMakeList(op.name, formalism, VTP_LIST1_ARITY); break;"
lappend s "        case kFixed: *op.var = VTP_OperatorMakeFixArity(op.name, formalism, op.arity); break;"
lappend s "        \}"
lappend s "    \}"
lappend s ""
lappend s "    // Each phylum receives its operators before the next one is made."
lappend s "    for (const PhylumDef &ph : phyla) \{"
lappend s "        *ph.var = VTP_PhylumMake(ph.name, formalism);"
lappend s "        for (VTP_OperatorP *const *op = ph.operators; *op != nullptr; ++op)"
lappend s "            VTP_PhylumAddOperator(*ph.var, **op);"
lappend s "    \}"
lappend s ""
lappend s "    // Frames after the phyla, so that they find the phylum EVERY."
lappend s "    for (const FrameDef &fr : frames) \{"
lappend s "        *fr.var = VTP_FrameMake(fr.name, formalism);"
lappend s "        VTP_FrameSetAtomType(*fr.var, *fr.atomType);"
lappend s "        VTP_FrameSetControls(*fr.var, fr.controls);"
lappend s "    \}"
lappend s ""
lappend s "    for (const OperatorDef &op : operators) \{"
lappend s "        switch (op.kind) \{"
lappend s "        case kAtom: VTP_OperatorSetAtomType(*op.var, *op.atomType); break;"
lappend s "        case kList0:"
lappend s "        case kList1: VTP_OperatorSetPhylum(*op.var, *op.phyla\[0\]); break;"
lappend s "        case kFixed:"
lappend s "            for (int slot = 0; slot < op.arity; ++slot)"
lappend s "                VTP_OperatorSetNthPhylum(*op.var, *op.phyla\[slot\], slot);"
lappend s "            break;"
lappend s "        \}"
lappend s "    \}"
lappend s "\}"

proc writeIfChanged {path lines} {
    set content "[join $lines \n]\n"
    if {[file exists $path]} {
        set f [open $path r]
        set old [read $f]
        close $f
        if {$old eq $content} return
    }
    file mkdir [file dirname $path]
    set tmp "$path.tmp"
    set f [open $tmp w]
    puts -nonewline $f $content
    close $f
    file rename -force $tmp $path
}

writeIfChanged $outHeader $h
writeIfChanged $outSource $s
