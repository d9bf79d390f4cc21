# The Kiviat graph of a component: the extension sources this file in the workbench's
# interpreter and calls OnKiviat with the component's Tcl identifier. This installation's graph
# only records its calls (in ::MorvaneScriptCalls).
proc OnKiviat {id} {
    lappend ::MorvaneScriptCalls [list OnKiviat $id]
}
