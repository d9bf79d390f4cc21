// One build of a project through the workbench extension's build tool in the bench workbench:
// the extension loaded, the project opened, Build, the loop run until the scripts end the build.
//   mrv_plugin_build_bench <project.wkp>
// Exit status 0 when the build ended, 1 when it could not start or did not end, 2 for bad usage.
#include <chrono>
#include <cstdio>
#include <string>

#include "benchhost/workbench.h"
#include "hostcommon/launcher.h"
#include "mvplugin/buildtool.h"
#include "platform/path.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <project.wkp>\n", argv[0]);
    return 2;
  }
  benchhost::CWorkbench bench(plat::path::InstallDir());
  std::string error;
  if (!bench.LoadExtension(plat::path::InstallDir() + "/lib/libmvplugin.so", error) ||
      !bench.OpenProject(argv[1], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto* tool = dynamic_cast<CMrvBuild*>(CMrvBuild::GetBuildTclEnv());
  if (!tool || !tool->Build(bench.GetActiveProject(), false)) {
    std::fprintf(stderr, "the build did not start\n");
    return 1;
  }
  const bool ended = CHostLoop::Instance().RunUntil(
      [tool] { return !tool->GetProjectBeingBuilt(); }, std::chrono::hours(24));
  return ended ? 0 : 1;
}
