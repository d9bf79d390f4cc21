# Start-up script of mrv_norms_c. The program sources it after analysing every source and calls
# checkRules with the rules file of its command line.
#
# A rules file (or rule set file, .rst) names one rule file (.rl) per line; blank lines and lines
# beginning with '#' are skipped. A relative name is looked up next to the rules file, then among
# the rules shipped in Scripts/mrv_norms_c/rules. A .rl file given directly is checked alone.
# A rule file is Tcl: it walks the model with the rule-engine commands and reports through
# Violation. Each rule is marked as checked (or as failed when its script fails).
namespace eval ::nrmw {}
namespace eval ::nrmw::rules {}

proc ::nrmw::find {name dir} {
    if {[file pathtype $name] ne "relative"} {
        if {[file readable $name]} { return $name }
        return ""
    }
    foreach base [list $dir [file join $::ScriptsDirectory mrv_norms_c rules]] {
        set path [file join $base $name]
        if {[file readable $path]} { return $path }
    }
    return ""
}

# Normalized, a name that begins with '|' stays a file name instead of a command to run.
proc ::nrmw::readFile {path} {
    set path [file normalize $path]
    # A directory reads as nothing and a FIFO never ends: only a regular file is read.
    if {[file exists $path] && ![file isfile $path]} {
        error "$path: not a regular file"
    }
    set f [open $path r]
    set text [read $f]
    close $f
    return $text
}

# Reports a violation on an object; a MapRole script that goes on with the next object.
proc ::nrmw::report {rule message object} {
    Violation $object $rule $message
    return 1
}

proc checkRules {rulesFile} {
    global CodeFile CodeLine
    if {[file extension $rulesFile] eq ".rl"} {
        set entries [list $rulesFile]
        set dir [pwd]
    } else {
        set entries [split [::nrmw::readFile $rulesFile] "\n"]
        set dir [file dirname $rulesFile]
    }
    foreach entry $entries {
        set entry [string trim $entry]
        if {$entry eq "" || [string index $entry 0] eq "#"} { continue }
        set rule [file rootname [file tail $entry]]
        set path [::nrmw::find $entry $dir]
        if {$path eq ""} {
            puts stderr "mrv_norms_c: rule file not found: $entry"
            Violation error $rule
            continue
        }
        set CodeFile $path
        # The rule's text starts on the file's first line.
        set CodeLine -1
        if {[catch {evalRule [::nrmw::readFile $path]}]} {
            Violation error $rule
        } else {
            Violation none $rule
        }
    }
}
