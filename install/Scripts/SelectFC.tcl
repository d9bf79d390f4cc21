# grayed: this installation selects nothing by categories: the viewer (mvresults) does
# The selection of components by criteria or factor categories: the extension sources this file
# in the workbench's interpreter with the request the selection dialog built, then calls
#   SelectFC <request name> <1: the "User Request" tab, 0: a new tab> <criterion or factor> <category>
# This installation selects nothing: the first line grays the command with that reason; run anyway
# (::MorvaneRunRecordingScripts), it records that it ran and each call (in ::MorvaneScriptCalls).
lappend ::MorvaneScriptCalls SelectFC.tcl
proc SelectFC {name existing object category} {
    lappend ::MorvaneScriptCalls [list SelectFC $name $existing $object $category]
    return
}
