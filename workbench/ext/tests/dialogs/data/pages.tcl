# Two settings pages that record every call in ::calls; ::disable and ::finish steer them.
set ::calls {}
set ::disable 0
set ::finish 1
proc settings::get_pages {handle} {
    lappend ::calls [list get_pages $handle]
    return {first second}
}
foreach page {first second} {
    namespace eval $page [string map [list @Title [string totitle $page] @ $page] {
        proc name {} {return "Page @Title"}
        proc build {handle} {
            lappend ::calls [list @ build $handle]
            Label -parent $handle -name "Options of @" -x 7 -y 7 -w 120 -h 8
            CheckBox -parent $handle -name "Verbose" -x 7 -y 20 -w 80 -h 10 -variable ::@check
            Edit -parent $handle -name "out" -x 7 -y 34 -w 100 -h 12
            if {$::disable && "@" eq "first"} {DisableButton 1}
        }
        proc context {args} {lappend ::calls [list @ context {*}$args]}
        proc display {} {lappend ::calls [list @ display]}
        proc validate {} {lappend ::calls [list @ validate]}
        proc finish {} {lappend ::calls [list @ finish]; return $::finish}
        proc cancel {} {lappend ::calls [list @ cancel]}
    }]
}
