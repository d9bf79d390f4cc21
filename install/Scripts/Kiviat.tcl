# grayed: this installation draws no Kiviat graph: the viewer (mvresults) shows the Kiviat graphs
# The Kiviat graph of a component: the extension sources this file in the workbench's
# interpreter and calls OnKiviat with the component's Tcl identifier. This installation draws
# nothing: the first line grays the command with that reason; run anyway
# (::MorvaneRunRecordingScripts), it records its calls (in ::MorvaneScriptCalls).
proc OnKiviat {id} {
    lappend ::MorvaneScriptCalls [list OnKiviat $id]
}
