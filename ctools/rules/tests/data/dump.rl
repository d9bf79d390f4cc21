# Prints every record reached from the application with its attributes and, for each role, the
# class and line of what the role reaches: a model dump that does not depend on object identity.
namespace eval ::dump { variable out {} }
proc ::dump::brief {o} {
  set c [Class $o]
  set l ""
  catch {set l [Get $o line]}
  set n ""
  catch {set n [Get $o name]}
  return "$c:$l:$n"
}
proc ::dump::collect {o} { lappend ::dump::acc [::dump::brief $o]; return 1 }
proc ::dump::deep {o} {
  set line [::dump::brief $o]
  foreach a [lsort [AttributesOf $o]] { append line " $a=[Get $o $a]" }
  foreach r [lsort [RolesOf $o]] {
    set ::dump::acc {}
    MapRole $o $r ::dump::collect
    append line " $r=\[[join $::dump::acc ,]\]"
  }
  puts $line
  return 1
}
foreach role {expression instruction symbol type variable function scope label relayType file fileInclusion comment} {
  puts "== $role"
  MapRole application $role ::dump::deep
}
