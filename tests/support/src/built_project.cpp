/*
 * Turns a folder of sample sources into a built project inside a scratch directory, by copying the
 * sources, generating the project text and running the builder through the shell. The relative
 * paths gathered while copying become the file references, so the copies must keep the fixture's
 * folder layout. Callers tell success from failure by whether the returned path is empty.
 */
#include "mrv_test/built_project.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace mrv::test {

namespace fs = std::filesystem;

fs::path LanguageFixture(const fs::path& sourceDir, const std::string& language) {
  return sourceDir / "results" / "make" / "tests" / "fixtures" / language;
}

std::string BuildFixtureProject(const ScratchDir& dir, const fs::path& install,
                                const fs::path& fixture, const std::string& language,
                                std::string& failure) {
  const fs::path mvbuild = install / "bin" / "mvbuild";
  if (!fs::exists(mvbuild)) {
    failure = "mvbuild is not installed";
    return {};
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(fixture)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), fixture).string();
    // An entry such as "sub/a.c" needs its folder first, since copy_file creates none.
    fs::create_directories((dir.Path() / relative).parent_path());
    fs::copy_file(entry.path(), dir.Path() / relative, fs::copy_options::overwrite_existing);
    files.push_back(relative);
  }
  // Directory iteration has no fixed order; sorting gives each file the same number on every run.
  std::sort(files.begin(), files.end());
  const std::string project = dir / "demo.wkp";
  std::string wkp = "MORVANE PROJECT FILE 1\nproject \"" + project + "\"\n";
  // The installation's quality model, which the viewer rates the components against.
  files.push_back((install / "ref" / "default.ref").string());
  // Numbers follow the list: two sources get 2 and 3, and the quality model 4.
  int number = 2;
  for (const std::string& file : files)
    wkp += "fileref " + std::to_string(number++) + " 0 0 0 \"" + file + "\" \"\"\n";
  wkp += "prop 1 0 \"@MRV:DATA_DIR\" \"data\"\nprop 1 0 \"@MRV:LANGUAGE\" \"" + language +
         "\"\nprop 1 0 \"@MRV:MODULES\" \"audit\" \"rule\"\n";
  WriteFile(project, wkp);
  const std::string out = dir / "mvbuild.out";
  const std::string command = "'" + mvbuild.string() + "' '" + project + "' >'" + out + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    failure = ReadFile(out);
    // The build log exists only if the build got far enough to write it.
    if (fs::exists(dir.Path() / "data" / "build.log")) failure += ReadFile(dir / "data/build.log");
    return {};
  }
  return project;
}

}  // namespace mrv::test
