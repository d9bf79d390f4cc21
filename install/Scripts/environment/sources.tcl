# The sources that the analyzer of a C++, Java or Ada project reads, in one place for the build
# action (build/build.tcl), which lists them for the analyzer, and the loading script
# (api/api.tcl), which names the control-graph file that the analyzer wrote for each.
#
#   sources::of_project <project> <language>
#       {file reference, absolute path} pairs of the project's file references whose suffix
#       (compared in lower case) is one of the language's and whose MRV EXCLUDED is not true,
#       in the project's order, each path once; a relative path is taken from the project
#       file's folder
#   sources::cgr_name <paths> <path>
#       the name of path's control-graph file among the analysed paths: the file's last name,
#       the count of the paths before it in the list that share that last name when there are
#       any (the second "util.c" gives "util.c1.cgr"), then ".cgr"

namespace eval sources {
    variable suffixes {
        cpp {.c .h .cpp .cc .cxx .hpp .hh}
        java {.java}
        ada {.ada .adb .ads}
    }
}

proc sources::of_project {project language} {
    variable suffixes
    if {![dict exists $suffixes $language]} { return {} }
    set home [file dirname [tclapi::get $project pathname]]
    set seen {}
    set found {}
    foreach ref [tclapi::assoc $project fileRef] {
        set path [tclapi::get $ref pathname]
        if {[string tolower [file extension $path]] ni [dict get $suffixes $language]} { continue }
        if {[string is true -strict [lindex [GetProperty $ref MRV EXCLUDED] 0]]} { continue }
        if {[file pathtype $path] ne "absolute"} { set path [file join $home $path] }
        if {[dict exists $seen $path]} { continue }
        dict set seen $path 1
        lappend found [list $ref $path]
    }
    return $found
}

proc sources::cgr_name {paths path} {
    set tail [file tail $path]
    set index 0
    foreach other $paths {
        if {$other eq $path} { break }
        if {[file tail $other] eq $tail} { incr index }
    }
    if {$index == 0} { return $tail.cgr }
    return $tail$index.cgr
}
