# The build action "build": analyses the active project's sources with the suite's analyzers.
# It runs in a build host's interpreter (mvbuild, the workbench's build tool) and uses only what
# the host gives it: the variables activeproject, ScriptsDirectory and BinDirectory, the commands
# exec::redirected, GetProperty, SetProperty, SaveProject, LoadMorvane and NotifyEnd, the object
# bridge's tclapi commands, and the procedures it defines itself for the host to call: output,
# errput and exec::finished.
#
# For a project of language c (tool property MRV LANGUAGE):
#   1. one mrv_c step per C source file (file references ending in .c whose MRV EXCLUDED is not
#      true), writing <stem>.sta and <stem>.mtr into the data directory;
#      with the module "test" active, each step also instruments its file for condition
#      coverage (-cond -inst): the archive then carries the MC/DC decisions and the copy
#      <stem>.inst.c lies in the data directory, to be built with the probe run time; these
#      steps build the module test too;
#   2. one mrv_norms_c step over all of them with the shipped rule set
#      (mrv_norms_c/rules/default.rst), writing the violation table <project stem>.chk there
#      (and an empty table of accepted violations, <project stem>.drg, where there is none);
#      the files are named in its command file sources.lst of the data directory; a file name
#      holding a double quote cannot be written there, and the step then ends ko with that
#      reason instead of leaving the file's violations out.
# For a project of language cpp, java or ada, the analyzer of the language reads the project's
# sources (environment/sources.tcl: the file references with the language's suffixes whose MRV
# EXCLUDED is not true), named by absolute path in its list file sources.tab of the data
# directory (a file name holding a line break cannot be written there). Each analyzer runs with
# the data directory as both its application and its data folder, since the results model
# resolves the paths that the tables hold against the data directory:
#   1. qa_cpp_scan, qa_java_scan or qa_ada_scan with the project's selection (MRV SELECTION, its
#      -m option) or else every metric and rule (-adt -rc), and the control graphs (-ctrl; for
#      Ada with the module "test" active, with their MC/DC sections, -mcdc): the tables
#      morvane.tab, browser.dat, functions.dat, classes.dat, module.dat, application.dat, the
#      class graphs, standards.chk and one <source>.cgr per source; this step builds the
#      modules audit and rule;
#   2. for cpp, qa_cpp_graph -t call: the call graph functions_call.graph (module audit);
#   3. for ada with the module "test" active, qa_ada_probe: the instrumented sources in the
#      test directory (module test); for java with the module "test" active, mvprobe with the
#      installation's hooks: the instrumented copies there under the sources' own names (one
#      folder: sources of one name in two packages overwrite each other), to be compiled with
#      the probe run time's class kvt.KvtTrace, and the static results archive <stem>.sta of
#      each source in the data directory, which the hooks write there (module test).
# Each step is started from the previous one's "exec::finished", never by waiting. The end of a
# step with "cancel" or a non-zero code ends the run as ko.
#
# Read from the project (tool MRV):
#   DATA_DIR    the data directory (relative: to the project file's folder); made when missing
#   LANGUAGE    c, cpp, java or ada; another language is not built
#   MODULES     the active modules: "test" adds the C instrumentation and the Ada and Java
#               test builds
#   DIALECT     the dialect mrv_c reads the sources in (its -dial option); empty: its default
#   SELECTION   for cpp, java and ada, the analyzer's selection file (relative: to the project
#               file's folder); empty: every metric and rule
#   PARSER_CONFIG  for cpp, the parser configuration of qa_cpp_scan and qa_cpp_graph (their -p
#               option; relative: to the project file's folder); empty: their default
#   TEST_DIR    for ada and java with the module "test" active, the folder of the instrumented
#               sources
#               (relative: to the project file's folder); made when missing; required
#   TOOLS_DIR   the folder of the tools; empty: BinDirectory
# Written at the end:
#   BUILD_LOG      the log file, build.log in the data directory: the steps' command lines and
#                  every line the tools wrote, the errput ones marked "error: "; the same lines
#                  go to the standard output (the console of mvbuild, the workbench's Build
#                  tab), and a run that did not end ok ends there with "see <log>"
#   STATE_audit    the mrv_c steps, STATE_rule the mrv_norms_c step (for cpp, java and ada:
#                  the steps of those modules above; STATE_test the test step, when there is
#                  one): ok when they all ended with 0, ko when the run ended in them or
#                  before them, error when the build could not run (no data directory, another
#                  language, a tool that did not start)
#   STATE          the whole run's: ok, ko or error as above (the workbench loads results only
#                  from a project with a build state)
#   MRV_BUILDER VERSION  the format the project is saved in (gui/migrate.tcl), so that the
#                  workbench does not offer to convert a built project
# then the project is saved over its own file ("SaveProject"), its results are loaded
# ("LoadMorvane") and the host is told the end ("NotifyEnd", true only when every step was ok).
#
# A command line's words are quoted for the host's splitter: each word between double quotes,
# a double quote inside as \", and the backslashes before a quote doubled.

source [file join $::ScriptsDirectory environment sources.tcl]
source [file join $::ScriptsDirectory gui migrate.tcl]

namespace eval build {
    variable project [lindex $::activeproject 0]
    # {modules program arguments...} a step; the states of the modules the run sets.
    variable steps {}
    variable modules {audit ok rule ok}
    variable current -1
    variable log ""
    variable logPath ""
    variable failed {}
}

proc build::prop {name} {
    variable project
    lindex [GetProperty $project MRV $name] 0
}

proc build::quote {word} {
    set out ""
    set slashes 0
    foreach c [split $word ""] {
        if {$c eq "\\"} {
            incr slashes
            continue
        }
        if {$c eq "\""} {
            append out [string repeat "\\" [expr {2 * $slashes + 1}]] "\""
        } else {
            append out [string repeat "\\" $slashes] $c
        }
        set slashes 0
    }
    append out [string repeat "\\" [expr {2 * $slashes}]]
    return "\"$out\""
}

# A line of the log, also shown to the user.
proc build::write {text} {
    variable log
    if {$log ne ""} { chan puts $log $text }
    puts $text
}

# Called once a line of a tool's output; the log is open while a step runs.
proc output {line} { build::write $line }
proc errput {line} { build::write "error: $line" }

# Whether the module "test" is active: one module a value, or several in one value.
proc build::test? {} {
    variable project
    set modules {}
    foreach value [GetProperty $project MRV MODULES] { lappend modules {*}[regexp -all -inline {\S+} $value] }
    expr {"test" in $modules}
}

# The steps: {modules program arguments...}.
proc build::plan {} {
    variable project
    variable steps
    variable logPath
    set dir [build::prop DATA_DIR]
    if {$dir eq ""} { return "no data directory (MRV DATA_DIR)" }
    set home [file dirname [tclapi::get $project pathname]]
    if {[file pathtype $dir] ne "absolute"} { set dir [file join $home $dir] }
    if {[catch {file mkdir $dir} message]} { return $message }
    set logPath [file join $dir build.log]
    set language [build::prop LANGUAGE]
    set tools [build::prop TOOLS_DIR]
    if {$tools eq ""} { set tools $::BinDirectory }
    if {$language in {cpp java ada}} { return [build::plan_analyzer $language $dir $home $tools] }
    if {$language ne "c"} { return "the language \"$language\" is not built" }
    set dialect {}
    if {[build::prop DIALECT] ne ""} { set dialect [list -dial [build::prop DIALECT]] }
    set built audit
    set inst {}
    if {[build::test?]} {
        variable modules
        dict set modules test ok
        set built {audit test}
        set inst {-cond -inst}
    }
    set sources {}
    set unlisted {}
    foreach ref [tclapi::assoc $project fileRef] {
        set path [tclapi::get $ref pathname]
        if {[string tolower [file extension $path]] ne ".c"} { continue }
        if {[string is true -strict [lindex [GetProperty $ref MRV EXCLUDED] 0]]} { continue }
        if {[file pathtype $path] ne "absolute"} { set path [file join $home $path] }
        # A quote toggles quoting in mrv_norms_c's command file: no way to write one there.
        if {[string first "\"" $path] >= 0} {
            lappend unlisted $path
        } else {
            lappend sources $path
        }
        lappend steps [list $built [file join $tools mrv_c] {*}$dialect {*}$inst -o $dir $path]
    }
    set list [file join $dir sources.lst]
    set out [open $list w]
    # mrv_norms_c's command file: options and a file name between double quotes a line.
    foreach path $sources { chan puts $out [join [concat $dialect [list "\"$path\""]]] }
    close $out
    if {[llength $unlisted]} {
        # A step without a program: it fails with its reason when the run reaches it.
        lappend steps [list rule "" "mrv_norms_c cannot read the file name\
            \"[lindex $unlisted 0]\": it holds a double quote"]
        return ""
    }
    set stem [file rootname [file tail [tclapi::get $project pathname]]]
    lappend steps [list rule [file join $tools mrv_norms_c] $list \
        [file join $::ScriptsDirectory mrv_norms_c rules default.rst] [file join $dir $stem.chk]]
    # The results read the accepted violations from <stem>.drg beside the violations, and report
    # the file missing otherwise; no tool writes it, so an empty table stands for none. A table
    # the user keeps there stays as it is.
    set derogations [file join $dir $stem.drg]
    if {![file exists $derogations]} {
        set out [open $derogations w]
        puts $out [join [list "VQL VIEW" "COLUMNS 5" "module\tcomponent\tline\trulename\tviolation" \
            "string\tstring\tinteger\tstring\tstring" DATA] "\n"]
        close $out
    }
    return ""
}

# A project path from the tool property name, taken from the project file's folder; empty when
# the property is.
proc build::project_path {name home} {
    set path [build::prop $name]
    if {$path ne "" && [file pathtype $path] ne "absolute"} { set path [file join $home $path] }
    return $path
}

# The steps of a C++, Java or Ada project.
proc build::plan_analyzer {language dir home tools} {
    variable project
    variable steps
    variable modules
    set test [build::test?]
    set list [file join $dir sources.tab]
    set rows {}
    set paths {}
    foreach source [sources::of_project $project $language] {
        set path [lindex $source 1]
        lappend paths $path
        if {[string first "\n" $path] >= 0 || [string first "\r" $path] >= 0} {
            return "the file name \"$path\" holds a line break"
        }
        lappend rows "\"[string map {\" \"\"} $path]\""
    }
    set out [open $list w]
    fconfigure $out -encoding utf-8
    puts $out [join [list "VQL VIEW" "COLUMNS 1" module string DATA {*}$rows] "\n"]
    close $out
    set common [list -a $dir -d $dir -l $list]
    set config {}
    if {$language eq "cpp" && [build::prop PARSER_CONFIG] ne ""} {
        set config [list -p [build::project_path PARSER_CONFIG $home]]
    }
    set selection [list -adt -rc]
    if {[build::prop SELECTION] ne ""} { set selection [list -m [build::project_path SELECTION $home]] }
    set ctrl -ctrl
    if {$language eq "ada" && $test} { lappend ctrl -mcdc }
    set scanner [dict get {cpp qa_cpp_scan java qa_java_scan ada qa_ada_scan} $language]
    lappend steps [list {audit rule} [file join $tools $scanner] {*}$common {*}$selection \
        {*}$ctrl {*}$config]
    if {$language eq "cpp"} {
        lappend steps [list audit [file join $tools qa_cpp_graph] {*}$common -t call {*}$config]
    }
    if {$language in {ada java} && $test} {
        dict set modules test ok
        set target [build::project_path TEST_DIR $home]
        if {$target eq ""} { return "no test directory (MRV TEST_DIR)" }
        if {[catch {file mkdir $target} message]} { return $message }
        if {$language eq "ada"} {
            lappend steps [list test [file join $tools qa_ada_probe] {*}$common -t $target]
        } elseif {[llength $paths]} {
            # javac wants a public class in a file of its name: the copies keep the names
            # (mvprobe takes the suffix without its quotes). The hooks write each source's
            # static results archive into the data directory.
            set ::env(MRV_STA_DIR) $dir
            lappend steps [list test [file join $tools mvprobe] {*}$paths -lang Java -o $target \
                -suffix {""} -batch]
        }
    }
    return ""
}

proc build::next {} {
    variable steps
    variable current
    incr current
    if {$current >= [llength $steps]} { return [build::finish ok] }
    set words [lassign [lindex $steps $current] module program]
    if {$program eq ""} {
        build::write "error: [lindex $words 0]"
        return [build::finish ko]
    }
    set line ""
    foreach word $words { append line " " [build::quote $word] }
    build::write "[build::quote $program]$line"
    if {[catch {exec::redirected [build::quote $program] $line}]} {
        build::write "error: $program did not start"
        return [build::finish error]
    }
}

namespace eval exec {}
proc exec::finished {code} {
    if {$code ne "0"} {
        build::write "the step ended with $code"
        return [build::finish ko]
    }
    build::next
}

# state: how the step in progress (or the whole run) ended.
proc build::finish {state} {
    variable project
    variable steps
    variable current
    variable log
    variable logPath
    variable modules
    unset -nocomplain ::env(MRV_STA_DIR)
    set states $modules
    set index 0
    foreach step $steps {
        foreach module [lindex $step 0] {
            if {$state ne "ok" && $index >= $current} { dict set states $module $state }
        }
        incr index
    }
    if {$current < 0} { dict for {module _} $states { dict set states $module $state } }
    build::write "build $state"
    if {$state ne "ok" && $logPath ne ""} { puts "see $logPath" }
    flush stdout
    if {$log ne ""} {
        close $log
        set log ""
    }
    if {$logPath ne ""} { SetProperty $project MRV BUILD_LOG [list $logPath] }
    dict for {module value} $states { SetProperty $project MRV STATE_$module [list $value] }
    SetProperty $project MRV STATE [list $state]
    # Saved in this builder's format: opening it asks no conversion.
    migrate::migrate $project
    if {[catch {SaveProject [tclapi::get $project pathname]}]} {
        puts stderr "build: the project could not be saved"
        set state error
    }
    LoadMorvane
    NotifyEnd [expr {$state eq "ok"}]
}

namespace eval build {
    set problem [build::plan]
    if {$logPath ne ""} { set log [open $logPath w] }
    if {$problem ne ""} {
        build::write "error: $problem"
        build::finish error
    } else {
        build::next
    }
}
