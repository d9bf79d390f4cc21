# Grammar generator: reads a grammar description (.grm) with the parser's token list and the
# formalism table, and writes
#   <out>.y     the yacc grammar that byacc -B turns into the backtracking parse tables
#   <out>.inc   the per-rule tree actions (C++ included by the parser's driver source)
# Usage: tclsh grammar_gen.tcl GRAMMAR TOKENS.def FORMALISM.tbl OUT_Y OUT_INC
# Rules are numbered in the order written (1 upwards, 0 is the acceptance rule); the generated
# recovery layers follow the written rules, the conflict markers come last.

proc fail {msg} {
    puts stderr "grammar_gen: $msg"
    exit 1
}
source [file join [file dirname [info script]] write_whole.tcl]

if {[llength $argv] != 5} { fail "usage: grammar_gen.tcl GRAMMAR TOKENS FORMALISM OUT_Y OUT_INC" }
lassign $argv grmFile tokFile tblFile outY outInc

proc slurp {f} {
    if {[catch {open $f r} ch]} { fail "cannot read $f" }
    set t [read $ch]
    close $ch
    return $t
}

# ---------------------------------------------------------------- tokens and operators

set tokens {}        ;# name -> code
set tokenOrder {}
set code 256
foreach line [split [slurp $tokFile] \n] {
    if {[regexp {^\s*(TOK|KW|ENTRY)\((\w+)} $line -> kind name]} {
        incr code
        dict set tokens $name $code
        lappend tokenOrder $name
    }
}
if {$code == 256} { fail "no tokens in $tokFile" }
dict set tokens error 256

set operators {}     ;# name -> kind (atom/list/fixed) and arity
foreach line [split [slurp $tblFile] \n] {
    if {[regexp {^op\s+(\w+)\s+(\S+)(.*)$} $line -> name kind rest]} {
        switch -glob -- $kind {
            atom { dict set operators $name [list atom 0] }
            list* { dict set operators $name [list list 0] }
            fixed { dict set operators $name [list fixed [llength $rest]] }
        }
    }
}

# ---------------------------------------------------------------- description

set prefix ""
set formalism ""     ;# prefix of the formalism handles, e.g. C_1
set start ""
set precLines {}
set markers {RarodConflictStart RarodConflictEnd RarodPushContext}
set userMarkers {}
set recover {}       ;# name -> {kind alts} ; kind "alts" or "list" (alts = element)
set recoverOrder {}
set body ""

set lineNo 0
foreach line [split [slurp $grmFile] \n] {
    incr lineNo
    set hash [string first "#" $line]
    if {$hash >= 0} { set line [string range $line 0 [expr {$hash - 1}]] }
    set t [string trim $line]
    if {$t eq ""} { append body \n; continue }
    if {[string index $t 0] eq "%"} {
        set words [regexp -all -inline {\S+} $t]
        set rest [lrange $words 1 end]
        switch -- [lindex $words 0] {
            %prefix { set prefix [lindex $rest 0] }
            %formalism { set formalism [lindex $rest 0] }
            %start { set start [lindex $rest 0] }
            %left - %right - %nonassoc {
                foreach w $rest { if {![dict exists $tokens $w]} { fail "line $lineNo: unknown token $w" } }
                lappend precLines $t
            }
            %marker { foreach w $rest { lappend userMarkers $w; lappend markers $w } }
            %recover {
                set n [lindex $rest 0]
                if {[dict exists $recover $n]} { fail "line $lineNo: $n declared recoverable twice" }
                if {[lindex $rest 1] eq "list"} {
                    if {[llength $rest] != 3} { fail "line $lineNo: %recover N list ELEMENT" }
                    dict set recover $n [list list [lindex $rest 2]]
                } else {
                    set alts {}
                    foreach a [split [join [lrange $rest 1 end] " "] |] {
                        set a [string trim $a]
                        if {[lindex $a 0] ne "error"} { fail "line $lineNo: error alternative must start with error" }
                        lappend alts $a
                    }
                    if {![llength $alts]} { fail "line $lineNo: $n has no error alternative" }
                    dict set recover $n [list alts $alts]
                }
                lappend recoverOrder $n
            }
            default { fail "line $lineNo: unknown directive [lindex $words 0]" }
        }
        append body \n
        continue
    }
    append body $t \n
}
if {$prefix eq "" || $start eq "" || $formalism eq ""} { fail "%prefix, %formalism and %start are required" }

# Words: actions in braces, punctuation, symbols.
set words [regexp -all -inline {\{[^\}]*\}|%prec|[:|;]|[^\s:|;\{\}]+} $body]

set rules {}         ;# list of {lhs rhs action prec}
set lhs ""
set cur {}
set act ""
set prec ""
set expectPrec 0
proc endAlt {} {
    global rules lhs cur act prec
    lappend rules [list $lhs $cur $act $prec]
    set cur {}
    set act ""
    set prec ""
}
set i 0
set n [llength $words]
set state lhs
while {$i < $n} {
    set w [lindex $words $i]
    incr i
    switch -- $state {
        lhs {
            if {$w in {: | ; %prec} || [string index $w 0] eq "\{"} { fail "rule name expected before '$w'" }
            set lhs $w
            if {[lindex $words $i] ne ":"} { fail "':' expected after $lhs" }
            incr i
            set state rhs
        }
        rhs {
            if {$w eq "|"} { endAlt; continue }
            if {$w eq ";"} { endAlt; set state lhs; continue }
            if {$w eq "%prec"} { set prec [lindex $words $i]; incr i; continue }
            if {[string index $w 0] eq "\{"} {
                if {$act ne ""} { fail "$lhs: two actions in one alternative" }
                set act [string trim [string range $w 1 end-1]]
                continue
            }
            if {$act ne ""} { fail "$lhs: symbol $w after the action" }
            lappend cur $w
        }
    }
}
if {$state ne "lhs"} { fail "last rule not ended with ';'" }

# ---------------------------------------------------------------- symbols and layers

set nonterms {}
foreach r $rules { dict set nonterms [lindex $r 0] 1 }
foreach nm [dict keys $recover] {
    if {![dict exists $nonterms $nm]} { fail "recoverable $nm has no rules" }
}

# Names of the layers of a recoverable N<k>_name: EN<k>_name and EEN<k>_name.
proc layerOf {sym} {
    global recover
    if {[string match EE* $sym]} {
        set base [string range $sym 2 end]
        if {[dict exists $recover $base]} { return [list EE $base] }
    }
    if {[string match E* $sym]} {
        set base [string range $sym 1 end]
        if {[dict exists $recover $base]} { return [list E $base] }
    }
    return {}
}

proc symKind {sym} {
    global tokens markers nonterms
    if {$sym in $markers} { return M }
    if {[dict exists $tokens $sym]} { return T }
    if {[dict exists $nonterms $sym]} { return N }
    if {[llength [layerOf $sym]]} { return N }
    return ?
}

foreach r $rules {
    foreach s [lindex $r 1] {
        if {[symKind $s] eq "?"} { fail "[lindex $r 0]: unknown symbol $s" }
    }
}

proc VoidFirst {a b} {
    expr {([lindex $b end] eq "RarodVoidToken") - ([lindex $a end] eq "RarodVoidToken")}
}

# Generated rules: {lhs rhs kind}; kind tells the action. A list gets its closing push, the
# pushed element and the two error alternatives of an element; any other recoverable N gets
# the outer layer, N itself, and its error alternatives.
set gen {}
lappend gen [list RarodPushContext {} push]
foreach nm $recoverOrder {
    lassign [dict get $recover $nm] kind data
    set en E$nm
    set een EE$nm
    # The RarodVoidToken alternatives never complete (the scanner never returns that token):
    # they give the state after the construct, or after the error token, a shift, so that it
    # has no default reduction and the next token is read before the context closes. They
    # come before the plain error alternative, which a conflict between the two tries last.
    if {$kind eq "list"} {
        lappend gen [list $en [list $nm RarodPushContext] pop]
        lappend gen [list $een [list RarodPushContext $data] pop]
        lappend gen [list $een [list RarodPushContext error RarodVoidToken] nothing]
        lappend gen [list $een [list RarodPushContext error] recover]
    } else {
        lappend gen [list $en [list RarodPushContext $een] nothing]
        lappend gen [list $een [list $nm] pop]
        set voidAlt [expr {[lsearch -exact $data {error RarodVoidToken}] >= 0}]
        if {$voidAlt} { lappend gen [list $een [list $nm RarodVoidToken] nothing] }
        foreach a [lsort -command VoidFirst $data] {
            if {[lindex $a end] eq "RarodVoidToken"} {
                lappend gen [list $een $a nothing]
            } else {
                lappend gen [list $een $a recover]
            }
        }
    }
}
lappend gen [list RarodConflictStart {} cstart]
lappend gen [list RarodConflictEnd {} cend]

proc ySym {s} {
    if {[regexp {^\$\$(\d+)$} $s -> k]} { return "yym_$k" }
    return $s
}

# ---------------------------------------------------------------- yacc grammar

set y "/* Generated by grammar_gen.tcl from [file tail $grmFile]; do not edit. */\n"
foreach name $tokenOrder {
    append y "%token $name [dict get $tokens $name]\n"
}
foreach p $precLines { append y "$p\n" }
append y "%start $start\n%%\n"
set ruleTexts {}
foreach r $rules {
    lassign $r l rhs act prec
    set ys [lmap s $rhs {ySym $s}]
    append y "[ySym $l] : [join $ys " "]"
    if {$prec ne ""} { append y " %prec $prec" }
    append y " ;\n"
    lappend ruleTexts "$l : [join $rhs " "]"
}
foreach g $gen {
    lassign $g l rhs
    append y "$l : [join $rhs " "] ;\n"
    lappend ruleTexts "$l : [join $rhs " "]"
}
append y "%%\n"

# ---------------------------------------------------------------- actions

# Expression parser of the action language.
proc parseExpr {text} {
    set pos 0
    set e [exprAt $text pos]
    if {[string trim [string range $text $pos end]] ne ""} { error "junk after expression: $text" }
    return $e
}
proc skipWs {text posVar} {
    upvar $posVar pos
    while {$pos < [string length $text] && [string is space [string index $text $pos]]} { incr pos }
}
proc exprAt {text posVar} {
    upvar $posVar pos
    skipWs $text pos
    if {[regexp -start $pos -indices {\A[0-9]+} $text m]} {
        set v [string range $text {*}$m]
        set pos [expr {[lindex $m 1] + 1}]
        return [list tree $v]
    }
    if {![regexp -start $pos -indices {\A[A-Za-z_]\w*} $text m]} { error "bad expression: [string range $text $pos end]" }
    set name [string range $text {*}$m]
    set pos [expr {[lindex $m 1] + 1}]
    if {$name eq "none"} { return [list none] }
    set c [string index $text $pos]
    if {$c eq "("} {
        incr pos
        set args {}
        skipWs $text pos
        if {[string index $text $pos] eq ")"} { incr pos; return [list node $name $args] }
        while 1 {
            lappend args [exprAt $text pos]
            skipWs $text pos
            set c [string index $text $pos]
            incr pos
            if {$c eq ")"} break
            if {$c ne ","} { error "',' or ')' expected in $text" }
        }
        return [list node $name $args]
    }
    if {$c eq "\["} {
        if {![regexp -start $pos {\A\[([0-9]+)\]} $text all k]} { error "bad atom in $text" }
        incr pos [string length $all]
        return [list atom $name $k]
    }
    skipWs $text pos
    if {[string index $text $pos] eq "\""} {
        set close [string first "\"" $text [expr {$pos + 1}]]
        set s [string range $text [expr {$pos + 1}] [expr {$close - 1}]]
        set pos [expr {$close + 1}]
        return [list text $name $s]
    }
    return [list bare $name]
}

proc checkOp {name} {
    global operators
    if {![dict exists $operators $name]} { error "unknown operator $name" }
}

# C++ of an expression; records the tree positions it consumes.
proc emitExpr {e usedVar} {
    upvar $usedVar used
    global prefix formalism
    switch -- [lindex $e 0] {
        tree { lappend used [lindex $e 1]; return "t[lindex $e 1]" }
        none { return "NoneTree()" }
        node {
            set name [lindex $e 1]
            checkOp $name
            set parts [lmap a [lindex $e 2] {emitExpr $a used}]
            return "Node(${formalism}_op_$name, {[join $parts ", "]})"
        }
        atom { checkOp [lindex $e 1]; return "TokenAtom(${formalism}_op_[lindex $e 1], v\[[expr {[lindex $e 2] - 1}]\])" }
        text { checkOp [lindex $e 1]; return "TextAtom(${formalism}_op_[lindex $e 1], \"[lindex $e 2]\")" }
        bare { checkOp [lindex $e 1]; return "Node(${formalism}_op_[lindex $e 1], {})" }
    }
}

proc cppString {s} {
    return "\"[string map {\\ \\\\ \" \\\"} $s]\""
}

set out "// Generated by grammar_gen.tcl from [file tail $grmFile]; do not edit.\n"
append out "// The tree action of each rule; included by the parser's driver source.\n\n"
set nRules [expr {[llength $rules] + [llength $gen] + 1}]
append out "static constexpr int ${prefix}_kRuleCount = $nRules;\n\n"

set cases {}
# What each rule's action does, for the engine to skip the call of one that does nothing where
# it stands: bit 1 outside a trial parse, bit 2 inside one. Rule 0 ($accept) has no action.
set acts {0}
set ruleNo 0
foreach r $rules {
    incr ruleNo
    lassign $r l rhs act
    set kinds [lmap s $rhs {symKind $s}]
    set text "$l : [join $rhs " "]"
    set c "  case $ruleNo: \{  // $text\n"
    if {$l in $userMarkers} {
        # Marker rules: calls only, no tree; "tcall" also runs inside trials.
        set tc ""
        set oc ""
        foreach st [split $act ";"] {
            set st [string trim $st]
            if {$st eq ""} continue
            switch -- [lindex $st 0] {
                tcall { append tc "    [lindex $st 1]();\n" }
                call { append oc "    [lindex $st 1]();\n" }
                guard { append oc "    if (![lindex $st 1]()) return SyntaxErrorHere();\n" }
                default { fail "$text: a marker rule only calls" }
            }
        }
        append c $tc "    if (InTrial()) return -1;\n" $oc
        append c "    return -1;\n  \}\n"
        lappend cases $c
        lappend acts [expr {($tc ne "" || $oc ne "" ? 1 : 0) | ($tc ne "" ? 2 : 0)}]
        continue
    }
    set treePos {}
    set tokPos {}
    set solid {}
    for {set k 1} {$k <= [llength $rhs]} {incr k} {
        set kd [lindex $kinds [expr {$k - 1}]]
        if {$kd eq "N"} { lappend treePos $k; lappend solid [list N $k] }
        if {$kd eq "T"} { lappend tokPos $k; lappend solid [list T $k] }
    }
    if {$act eq ""} {
        if {[llength $treePos] == 1 && ![llength $tokPos]} {
            lappend cases "  case $ruleNo:  // $text\n    return -1;\n"
            lappend acts 0
            continue
        }
        fail "$text: an action is needed"
    }
    set calls {}
    set tcalls {}
    set stmts {}
    foreach st [split $act ";"] {
        set st [string trim $st]
        if {$st eq ""} continue
        if {[lindex $st 0] eq "call"} { lappend calls "    [lindex $st 1]();\n"; continue }
        if {[lindex $st 0] eq "tcall"} { lappend tcalls "    [lindex $st 1]();\n"; continue }
        if {[lindex $st 0] eq "calltext"} {
            lassign $st - fn k arg
            lappend calls "    ${fn}(TokenText(v\[[expr {$k - 1}]\]), $arg);\n"
            continue
        }
        lappend stmts $st
    }
    set used {}
    set result ""
    set applied ""
    set body ""
    set passOnly 0
    set drops {}
    if {[catch {
        foreach st $stmts {
            set w0 [lindex $st 0]
            switch -- $w0 {
                pass { set result "t[lindex $st 1]"; lappend used [lindex $st 1]
                       if {[llength $solid] == 1} { set passOnly 1 } }
                list {
                    checkOp [lindex $st 1]
                    set result "ListOf(${formalism}_op_[lindex $st 1], t[lindex $st 2])"
                    lappend used [lindex $st 2]
                }
                append {
                    if {[llength $st] == 2} { set L 1; set K [lindex $st 1] } else { lassign $st - L K }
                    append body "    Append(t$L, t$K);\n"
                    lappend used $K
                    if {$result eq ""} { set result "t$L"; lappend used $L }
                }
                front {
                    lassign $st - L K
                    append body "    Front(t$L, t$K);\n"
                    lappend used $L $K
                    set result "t$L"
                }
                splice {
                    lassign $st - L K
                    append body "    Splice(t$L, t$K);\n"
                    lappend drops $K
                    lappend used $K
                }
                drop { lappend drops [lindex $st 1]; lappend used [lindex $st 1] }
                comma { set result "Comma(t[lindex $st 1])"; lappend used [lindex $st 1] }
                lastchild {
                    lassign $st - L K
                    set result "LastChild(t$L, t$K)"
                    lappend used $L $K
                }
                apply {
                    lassign $st - fn K
                    set result "${fn}(t$K)"
                    set applied $K
                    lappend used $K
                    # The function may destroy its argument and gives its result the argument's
                    # coordinates itself: nothing may read t$K after it.
                    if {[llength $solid] == 1} { set passOnly 1 }
                }
                braces {
                    lassign $st - L M R
                    set result "Braces(t$L, t$M, t$R)"
                    lappend used $L $M $R
                }
                default {
                    set result [emitExpr [parseExpr $st] used]
                }
            }
        }
    } err]} { fail "$text: $err" }
    foreach k $treePos {
        if {$k ni $used} { fail "$text: tree $k is neither used nor dropped" }
    }
    foreach k $used {
        if {$k ni $treePos} { fail "$text: position $k holds no tree" }
    }
    if {$result eq ""} { fail "$text: no result" }
    append c [join $tcalls ""]
    append c "    if (InTrial()) return -1;\n"
    append c [join $calls ""]
    foreach k [lreverse $treePos] { append c "    VTP_TreeP t$k = PopTree();\n" }
    append c $body
    # A rewrite may free the tree it is given and hand back a new one that carries its
    # coordinates: the rule's span goes onto its argument before the call, not onto the result
    # after it, when the argument may be gone.
    set coordOn r
    if {$applied ne ""} { set coordOn "t$applied" }
    set coord ""
    if {!$passOnly} {
        if {![llength $solid]} {
            set coordOn r
            set coord "    CoordYY(r);\n"
        } else {
            lassign [lindex $solid 0] fk fp
            lassign [lindex $solid end] lk lp
            set a [expr {$fk eq "N" ? "t$fp" : "v\[[expr {$fp - 1}]\]"}]
            set b [expr {$lk eq "N" ? "t$lp" : "v\[[expr {$lp - 1}]\]"}]
            set coord "    _Parser_SetCoord$fk$lk\($coordOn, $a, $b);\n"
        }
    }
    if {$coordOn ne "r"} { append c $coord }
    append c "    VTP_TreeP r = $result;\n"
    if {$coordOn eq "r"} { append c $coord }
    foreach k $drops { append c "    Drop(t$k);\n" }
    append c "    FlushDrops();\n"
    # The tokens of the rule's span are in the tree now: cut back to its first one.
    if {[llength $tokPos]} { append c "    CutTokens(v\[0\]);\n" }
    append c "    PushTree(r);\n    return -1;\n  \}\n"
    lappend cases $c
    lappend acts [expr {[llength $tcalls] ? 3 : 1}]
}
foreach g $gen {
    incr ruleNo
    lassign $g l rhs kind
    set text "$l : [join $rhs " "]"
    switch -- $kind {
        push { set b "    return PushContext();\n"; set a 1 }
        pop { set b "    if (!InTrial()) PopContext();\n    return -1;\n"; set a 1 }
        nothing { set b "    return -1;\n"; set a 0 }
        recover { set b "    if (!InTrial()) Recover();\n    return -1;\n"; set a 1 }
        cstart { set b "    MarkConflictStart();\n    return -1;\n"; set a 3 }
        cend { set b "    return InTrial() ? 0 : -1;\n"; set a 2 }
    }
    lappend acts $a
    lappend cases "  case $ruleNo: {  // $text\n$b  }\n"
}

# One routine per rule, reached through a table that the engine calls directly: no dispatch
# through switches, and each routine small enough to keep its values in registers.
append out "static int ${prefix}_NoAction(int, const int *) { return -1; }\n\n"
set entries [list "${prefix}_NoAction"]
for {set r 1} {$r <= $ruleNo} {incr r} {
    set c [lindex $cases [expr {$r - 1}]]
    if {[regexp {^  case [0-9]+:  // [^\n]*\n    return -1;\n$} $c]} {
        lappend entries "${prefix}_NoAction"
        continue
    }
    if {![regexp {^  case [0-9]+: \{  // ([^\n]*)\n(.*)  \}\n$} $c -> text body]} {
        fail "rule $r: unexpected action text"
    }
    regsub -all -line {^  } $body "" body
    append out "static int ${prefix}_Action$r\(int, const int *v) \{  // $text\n  (void)v;\n$body\}\n\n"
    lappend entries "${prefix}_Action$r"
}
append out "// The action of each rule by its number.\n"
append out "\[\[maybe_unused\]\] static int (*const ${prefix}_kRuleFunctions\[\])(int, const int *) = {"
foreach e $entries { append out "\n    $e," }
append out "\n};\n\n"
append out "\[\[maybe_unused\]\] static int ${prefix}_Dispatch(int rule, const int *v) {\n"
append out "  return rule >= 0 && rule <= $ruleNo ? ${prefix}_kRuleFunctions\[rule\](rule, v) : -1;\n\}\n\n"
append out "// Bit 1: the action does something outside a trial parse; bit 2: inside one.\n"
append out "static constexpr unsigned char ${prefix}_kRuleActions\[\] = {"
for {set r 0} {$r <= $ruleNo} {incr r} {
    if {$r % 40 == 0} { append out "\n   " }
    append out " [lindex $acts $r],"
}
append out "\n};\n"

writeAtomically $outY $y
writeAtomically $outInc $out
