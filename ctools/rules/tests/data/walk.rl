# Walks every record of the model through each of its roles, and prints how many were reached.
namespace eval ::walk { variable n 0 }
proc ::walk::count {o} { incr ::walk::n; return 1 }
proc ::walk::deep {o} {
  foreach r [RolesOf $o] { MapRole $o $r ::walk::count }
  foreach a [AttributesOf $o] { Get $o $a }
  return 1
}
foreach role {expression instruction symbol type variable function scope label relayType file} {
  MapRole application $role ::walk::deep
}
puts "walked $::walk::n"
