# grayed: this installation has no report behind this command
# A report of the workbench's Morvane menu: the extension sources this file in the workbench's
# interpreter. This installation's report shows nothing: the first line grays its command with
# that reason; run anyway (::MorvaneRunRecordingScripts), it records that it ran.
lappend ::MorvaneScriptCalls ViolationListEval.tcl
