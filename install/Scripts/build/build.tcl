# The build action "build": analyses the active project's sources with the suite's analyzers.
# It runs in a build host's interpreter (mvbuild, the workbench's build tool) and uses only what
# the host gives it: the variables activeproject, ScriptsDirectory and BinDirectory, the commands
# exec::redirected, GetProperty, SetProperty, SaveProject, LoadMorvane and NotifyEnd, and the
# procedures it defines itself for the host to call: output, errput and exec::finished.
#
# For a project of language c (tool property MRV LANGUAGE):
#   1. one mrv_c step per C source file (file references ending in .c whose MRV EXCLUDED is not
#      true), writing <stem>.sta and <stem>.mtr into the data directory;
#   2. one mrv_norms_c step over all of them with the shipped rule set
#      (mrv_norms_c/rules/default.rst), writing the violation table <project stem>.chk there;
#      the files are named in its command file sources.lst of the data directory (a file name
#      holding a double quote cannot be written there).
# Each step is started from the previous one's "exec::finished", never by waiting. The end of a
# step with "cancel" or a non-zero code ends the run as ko.
#
# Read from the project (tool MRV):
#   DATA_DIR    the data directory (relative: to the project file's folder); made when missing
#   LANGUAGE    only c is built
#   DIALECT     the dialect mrv_c reads the sources in (its -dial option); empty: its default
#   TOOLS_DIR   the folder of mrv_c and mrv_norms_c; empty: BinDirectory
# Written at the end:
#   BUILD_LOG      the log file, build.log in the data directory: the steps' command lines and
#                  every line the tools wrote, the errput ones marked "error: "
#   STATE_audit    the mrv_c steps, STATE_rule the mrv_norms_c step: ok when they all ended
#                  with 0, ko when the run ended in them or before them, error when the build
#                  could not run (no data directory, another language, a tool that did not start)
#   STATE          the whole run's: ok, ko or error as above (the workbench loads results only
#                  from a project with a build state)
# then the project is saved over its own file ("SaveProject"), its results are loaded
# ("LoadMorvane") and the host is told the end ("NotifyEnd", true only when every step was ok).
#
# A command line's words are quoted for the host's splitter: each word between double quotes,
# a double quote inside as \", and the backslashes before a quote doubled.

namespace eval build {
    variable project [lindex $::activeproject 0]
    variable steps {}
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

proc build::write {text} {
    variable log
    if {$log ne ""} { chan puts $log $text }
}

# Called once a line of a tool's output: straight to the log, which is open while a step runs.
proc output {line} { chan puts $::build::log $line }
proc errput {line} { chan puts $::build::log "error: $line" }

# The steps: {module program arguments...}.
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
    if {$language ne "c"} { return "the language \"$language\" is not built" }
    set tools [build::prop TOOLS_DIR]
    if {$tools eq ""} { set tools $::BinDirectory }
    set dialect {}
    if {[build::prop DIALECT] ne ""} { set dialect [list -dial [build::prop DIALECT]] }
    set sources {}
    foreach ref [tclapi::assoc $project fileRef] {
        set path [tclapi::get $ref pathname]
        if {[string tolower [file extension $path]] ne ".c"} { continue }
        if {[string is true -strict [lindex [GetProperty $ref MRV EXCLUDED] 0]]} { continue }
        if {[file pathtype $path] ne "absolute"} { set path [file join $home $path] }
        lappend sources $path
        lappend steps [list audit [file join $tools mrv_c] {*}$dialect -o $dir $path]
    }
    set list [file join $dir sources.lst]
    set out [open $list w]
    # mrv_norms_c's command file: options and a file name between double quotes a line.
    foreach path $sources { puts $out [join [concat $dialect [list "\"$path\""]]] }
    close $out
    set stem [file rootname [file tail [tclapi::get $project pathname]]]
    lappend steps [list rule [file join $tools mrv_norms_c] $list \
        [file join $::ScriptsDirectory mrv_norms_c rules default.rst] [file join $dir $stem.chk]]
    return ""
}

proc build::next {} {
    variable steps
    variable current
    incr current
    if {$current >= [llength $steps]} { return [build::finish ok] }
    set words [lassign [lindex $steps $current] module program]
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
    set states {audit ok rule ok}
    set index 0
    foreach step $steps {
        set module [lindex $step 0]
        if {$state ne "ok" && $index >= $current} { dict set states $module $state }
        incr index
    }
    if {$current < 0} { dict for {module _} $states { dict set states $module $state } }
    build::write "build $state"
    if {$log ne ""} {
        close $log
        set log ""
    }
    if {$logPath ne ""} { SetProperty $project MRV BUILD_LOG [list $logPath] }
    dict for {module value} $states { SetProperty $project MRV STATE_$module [list $value] }
    SetProperty $project MRV STATE [list $state]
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
