// The project operations behind the script commands. The host holds no projects of its own yet:
// loading and saving report failure, creating and loading results do nothing.
#include "mvmake/buildcmn.h"

int CMvBuildCmn::LoadProject(const char16_t* /*path*/) { return -1; }

int CMvBuildCmn::SaveProject(const char16_t* /*path*/) { return -1; }

void CMvBuildCmn::CreateProject(const char16_t* /*path*/,
                                const char16_t* /*defaultConfiguration*/) {}

int CMvBuildCmn::LoadMorvane() { return 0; }
