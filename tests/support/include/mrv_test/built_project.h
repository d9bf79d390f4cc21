// A project of the sample sources of one language, built with the installation's mvbuild: the
// results side's tests over what the analyzers really write.
#pragma once

#include <filesystem>
#include <string>

#include "mrv_test/support.h"

namespace mrv::test {

// The fixture folder of language ("cpp", "java", "ada") below the source tree: a few sources
// with calls, classes and rule violations.
std::filesystem::path LanguageFixture(const std::filesystem::path& sourceDir,
                                      const std::string& language);

// Copies every file of fixture into dir, writes dir/demo.wkp naming each as a file reference
// (in name order) and the installation's quality model (ref/default.ref) last, with the data
// folder "data", the language and the modules audit and rule,
// and builds it with install's bin/mvbuild. Gives the project file's path; empty, with the
// reason in failure, when mvbuild is not installed or the build does not end with status 0.
std::string BuildFixtureProject(const ScratchDir& dir, const std::filesystem::path& install,
                                const std::filesystem::path& fixture, const std::string& language,
                                std::string& failure);

}  // namespace mrv::test
