# A report of the workbench's Morvane menu: the extension sources this file in the workbench's
# interpreter. This installation's report only records that it ran (in ::MorvaneScriptCalls).
lappend ::MorvaneScriptCalls ViolationRuleEval.tcl
