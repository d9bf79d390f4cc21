# Walks the project through the bridge's commands and prints what it sees.
proc walk {element depth} {
    set pad [string repeat "  " $depth]
    set class [tclapi::class $element]
    if {$class eq "Folder"} {
        puts "${pad}Folder [tclapi::get $element name] ext=[tclapi::get $element extensions] derived=[tclapi::get $element derived]"
        foreach child [tclapi::assoc $element element] {
            walk $child [expr {$depth + 1}]
        }
    } else {
        puts "${pad}FileRef [tclapi::get $element name] path=[tclapi::get $element pathname] library=[tclapi::get $element library] persistAs=[tclapi::get $element persistAs]"
        puts "${pad}  flags=[GetProperty $element CC FLAGS] release=[tclapi::call $element GetToolProp CC FLAGS [tclapi::assoc [tclapi::assoc $element project] defaultConfiguration]]"
    }
}
set p [lindex $project 0]
puts "Project [tclapi::get $p pathname] roots=[tclapi::call $p GetRootCount]"
foreach c [tclapi::assoc $p configuration] {
    puts "  Configuration [tclapi::get $c name] props=[tclapi::call $c GetPropCount]"
}
puts "  default=[tclapi::get [tclapi::assoc $p defaultConfiguration] name]"
puts "  version=[GetProperty $p MRV_BUILDER VERSION] datadir=[GetProperty $p MRV DATADIR]"
foreach root [tclapi::assoc $p root] {
    walk $root 1
}
puts "files: [llength [tclapi::assoc $p fileRef]]"
