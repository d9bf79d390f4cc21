# Metric definitions of the installation: every mnemonic that the C analyzer writes into its
# metric files, for function components (scope 0). The results model calls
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
}

# Defines the metrics of language (every language this file knows when it is empty).
proc listRulesAndMetrics {{language {}}} {
    if {$language eq {} || [string equal -nocase $language C]} {
        foreach {mnemonic name description} $::metric_base::c_metrics {
            listMetricsCallback C $mnemonic $name $description 0
        }
    }
}
