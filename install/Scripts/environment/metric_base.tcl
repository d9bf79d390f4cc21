# Metric definitions of the installation: every mnemonic that the C analyzer writes into its
# metric files, for function components (scope 0), and the metrics that the results model
# computes itself, at their scopes (0 functions, 1 classes, 2 application, 3 modules). For C++,
# Java and Ada, whose analyzers write view tables, the metrics are those of the language's list
# of every metric, data/audit_<language>/Metrics.mst of the installation (the table columns
# they head, at the scope of their level: functions 0, classes 1, application 2, module 3),
# named by their mnemonic, and the computed metrics whose mnemonic the list does not hold, so
# that a table's value is never replaced by a computed one. The results model calls
# listRulesAndMetrics with a language name and offers listMetricsCallback and listRulesCallback
# (and listAliasCallback when it loads the definitions into a project).

namespace eval ::metric_base {
    # mnemonic, name, description; all of scope 0 ("functions").
    variable c_metrics {
        STMT        "Statements"                 "Number of executable statements"
        CALL_PATHS  "Call paths"                 "Number of paths through the calls"
        CALL        "Calls"                      "Number of distinct functions called"
        VG          "Cyclomatic number"          "Cyclomatic number of the control graph"
        LEVL        "Nesting levels"             "Deepest nesting of control structures"
        GOTO        "Gotos"                      "Number of goto statements"
        RETU        "Returns"                    "Number of return statements"
        N_OUT       "Exits"                      "Number of exits of the function"
        PARA        "Parameters"                 "Number of parameters"
        LVAR        "Local variables"            "Number of local variables"
        UPRO        "Called procedures"          "Number of procedure calls"
        MACP        "Macro parameters"           "Number of macro parameters"
        MACC        "Macro calls"                "Number of macro calls"
        N1          "Operator occurrences"       "Total number of operators"
        n1          "Distinct operators"         "Number of distinct operators"
        N2          "Operand occurrences"        "Total number of operands"
        n2          "Distinct operands"          "Number of distinct operands"
        BCOM        "Comment blocks"             "Number of comment blocks"
        lc_comm     "Comment lines"              "Number of lines of comments"
        CCOM        "Comment characters"         "Number of characters of comments"
        BCOB        "Comment blocks before"      "Comment blocks before the function"
        LCOB        "Comment lines before"       "Comment lines before the function"
        CCOB        "Comment characters before"  "Comment characters before the function"
        PATH        "Paths"                      "Number of paths through the function"
        COND_STRUCT "Conditional structures"     "Number of conditional structures"
        lc_line     "Lines"                      "Number of lines"
        ct_andthen  "And-then operators"         "Number of && operators"
        ct_orelse   "Or-else operators"          "Number of || operators"
        ct_ternary  "Ternary operators"          "Number of ?: operators"
        ct_switch   "Switches"                   "Number of switch statements"
        ct_case     "Cases"                      "Number of case labels"
        ct_for      "For loops"                  "Number of for loops"
        ct_while    "While loops"                "Number of while loops"
        ct_dowhile  "Do-while loops"             "Number of do-while loops"
        ct_if       "Ifs"                        "Number of if statements"
        ct_casepath "Case paths"                 "Number of paths through the cases"
        ct_break_inloop   "Breaks in loops"      "Number of break statements in loops"
        ct_continue       "Continues"            "Number of continue statements"
        ct_break_inswitch "Breaks in switches"   "Number of break statements in switches"
        ct_bran     "Branches"                   "Number of branches"
        ct_decis    "Decisions"                  "Number of decisions"
        ct_nest     "Nested structures"          "Number of nested control structures"
        ct_loop     "Loops"                      "Number of loops"
        lc_parse    "Parse errors"               "Number of lines the parser could not read"
    }

    # mnemonic, scope, name, description: computed by the results model, or read by its
    # computations (ct_cyclo, ct_vg, LMPI, LMPO, LMPU).
    variable computed_metrics {
        ap_inhg_levl   2 "Inheritance levels"        "Number of levels of the inheritance graph"
        ap_inhg_node   2 "Inheritance nodes"         "Classes within the inheritance levels"
        ap_inhg_root   2 "Inheritance roots"         "Root classes of the inheritance graph"
        ap_inhg_leaf   2 "Inheritance leaves"        "Leaf classes of the inheritance graph"
        ap_inhg_maxin  2 "Most children"             "Largest number of children of a class"
        ap_inhg_maxout 2 "Most parents"              "Largest number of parents of a class"
        ap_inhg_maxdeg 2 "Largest inheritance degree" "Largest number of children plus parents"
        ap_inhg_edge   2 "Inheritance relations"     "Number of inheritance relations"
        ap_inhg_pc     2 "Method concentration"      "Method concentration times levels"
        ap_inhg_cpx    2 "Mean class level"          "Mean level of the classes"
        ap_inhg_uri    2 "Repeated inheritance"      "Number of repeated inheritances"
        ap_cg_levl     2 "Call levels"               "Number of levels of the call graph"
        ap_cg_node     2 "Call graph nodes"          "Number of functions"
        ap_cg_leaf     2 "Call graph leaves"         "Functions that call none"
        ap_cg_root     2 "Call graph roots"          "Functions that no function calls"
        ap_cg_maxin    2 "Most callers"              "Largest number of callers of a function"
        ap_cg_maxout   2 "Most callees"              "Largest number of callees of a function"
        ap_cg_maxdeg   2 "Largest call degree"       "Largest number of callers plus callees"
        ap_cg_edge     2 "Call relations"            "Number of call relations"
        ap_cg_cycle    2 "Call cycles"               "Calls that go back up the call levels"
        ap_func        2 "Functions"                 "Number of functions of the application"
        ap_clas        2 "Classes"                   "Number of classes of the application"
        ap_vg          2 "Application cyclomatic number" "Sum of the functions' cyclomatic numbers"
        ap_line        2 "Application lines"         "Sum of the functions' lines"
        ap_interf_func 2 "Interface functions"       "Number of member functions declared without a body"
        ap_stat        2 "Application statements"    "Sum of the functions' statements"
        ap_npm         2 "Public methods"            "Sum of the classes' public methods"
        md_stat        3 "Module statements"         "Sum of the module's functions' statements"
        dc_calling     0 "Callers"                   "Callers in the current domain"
        IND_CALLS      0 "Indirect calls"            "Number of indirect calls"
        NODES          0 "Functions reached"         "Functions reached through the calls"
        EDGES          0 "Calls reached"             "Calls reached through the calls"
        cg_levels      0 "Call levels below"         "Call levels below the function"
        cg_hiercpx     0 "Hierarchical complexity"   "Functions reached per call level"
        cg_strucpx     0 "Structural complexity"     "Calls reached per function reached"
        cg_testab      0 "Testability"               "Testability of the call graph below"
        cg_entropy     0 "Call entropy"              "Entropy of the call graph below"
        ct_path        0 "Control paths"             "Number of paths through the function"
        dc_calls       0 "Direct calls"              "Number of functions called"
        ESS_CPX        0 "Essential complexity"      "Cyclomatic number once structures are reduced"
        DES_CPX        0 "Design complexity"         "Cyclomatic number once structures without calls are reduced"
        ct_cyclo       0 "Cyclomatic complexity"     "Cyclomatic number of the control graph"
        ct_vg          0 "Cyclomatic number (VG)"    "Cyclomatic number of the control graph"
        NPATH          0 "NPATH"                     "Acyclic execution paths"
        cl_fpriv_path  1 "Private method paths"      "Sum of the private methods' paths"
        cl_fprot_path  1 "Protected method paths"    "Sum of the protected methods' paths"
        cl_fpubl_path  1 "Public method paths"       "Sum of the public methods' paths"
        cl_wmc         1 "Weighted methods"          "Sum of the methods' cyclomatic numbers"
        LMPI           1 "Private methods"           "Number of private methods"
        LMPO           1 "Protected methods"         "Number of protected methods"
        LMPU           1 "Public methods"            "Number of public methods"
    }
}

namespace eval ::metric_base {
    # The folder of each table language's metric list, and the scope of each level.
    variable table_languages {C++ audit_c++ JAVA audit_java ADA audit_ada}
    variable level_scopes {functions 0 classes 1 application 2 module 3}
}

# {mnemonic scope} of every metric that a language's metric list names, in its order, each once;
# none when the list cannot be read (the project's sources load all the same).
proc ::metric_base::listed {folder} {
    variable level_scopes
    set file [file join $::ScriptsDirectory .. data $folder Metrics.mst]
    if {[catch {open $file r} channel]} { return {} }
    try {
        set lines [split [read $channel] "\n"]
    } finally {
        close $channel
    }
    set listed {}
    foreach line $lines {
        if {[catch {lrange $line 0 2} words] || [lindex $words 0] ne "METRIC"} { continue }
        lassign $words - level mnemonic
        if {![dict exists $level_scopes $level] || [dict exists $listed $mnemonic]} { continue }
        dict set listed $mnemonic [dict get $level_scopes $level]
    }
    return $listed
}

# Defines the metrics of language (C when it is empty).
proc listRulesAndMetrics {{language {}}} {
    if {$language eq {} || [string equal -nocase $language C]} {
        foreach {mnemonic name description} $::metric_base::c_metrics {
            listMetricsCallback C $mnemonic $name $description 0
        }
        foreach {mnemonic scope name description} $::metric_base::computed_metrics {
            listMetricsCallback C $mnemonic $name $description $scope
        }
        return
    }
    set key [string toupper $language]
    if {![dict exists $::metric_base::table_languages $key]} { return }
    set listed [::metric_base::listed [dict get $::metric_base::table_languages $key]]
    dict for {mnemonic scope} $listed {
        listMetricsCallback $language $mnemonic $mnemonic "" $scope
    }
    foreach {mnemonic scope name description} $::metric_base::computed_metrics {
        if {![dict exists $listed $mnemonic]} {
            listMetricsCallback $language $mnemonic $name $description $scope
        }
    }
}
