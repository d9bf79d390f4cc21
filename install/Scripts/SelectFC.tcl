# The selection of components by criteria or factor categories: the extension sources this file
# in the workbench's interpreter with the request the selection dialog built. This installation
# only records that it ran (in ::MorvaneScriptCalls).
lappend ::MorvaneScriptCalls SelectFC.tcl
