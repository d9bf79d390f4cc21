// What the automation layer installs in the viewer, and scripts run against its application
// object (mvresults /Automation script.tcl ?args?).
#pragma once

#include <string>
#include <vector>

namespace mvshell {
class CEnvironment;
class CViewerApp;
}  // namespace mvshell

namespace mvauto {

// The application object's class, for template 25 (made after the session).
void InstallAutomation(mvshell::CEnvironment& env);

// Makes the application object through template 25 and runs the script in a full interpreter
// (argv0, argv and argc as tclsh sets them) with ::mvviewer::app. The script's status: 0, or 1
// with the error on stderr; `exit ?code?` ends the script with that status. viewerRuns tells
// whether the script left the main window visible: the viewer then runs on with the application
// object, else that object is closed.
int RunAutomationScript(mvshell::CViewerApp& app, const std::string& script,
                        const std::vector<std::string>& arguments, bool& viewerRuns);

}  // namespace mvauto
