# Start-up script of mrv_c: the hooks the analyzer calls. They do nothing here; an installation
# may replace this file to act on each analysed source and component.
namespace eval mrv_c {}

proc mrv_c::onFile {source} {}
proc mrv_c::onFileSkipped {source staFile} {}
proc mrv_c::onComponent {args} {}
proc mrv_c::doMetrics {} {}
