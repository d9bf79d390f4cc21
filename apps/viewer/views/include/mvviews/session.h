// What the result views install in the viewer's session object.
#pragma once

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

// Element snapshots for undo, copy and paste, and the "Query on components" dialog of the
// editing workers.
void InstallResultViews(mvshell::CEnvironment& env);

}  // namespace mvviews
