// mvmerge's command line and run: the ".dyn" and ".trc" files of a list merged into one ".dyn",
// with a workbench project through the results model, or without one through the merger's own
// archives. Messages go to the standard output, the import's diagnostics to the standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nubbase/pathname.h"
#include "nubbase/strings.h"

class CMvProject;
class CMvTest;

// The whole run; args[0] is the program path. The exit status: 0, 1, or -1 for an option that
// is not accepted.
int MergeMain(const std::vector<std::string>& args);

// "-dyn", "-skip" or "-v", compared exactly.
bool IsKnownOption(std::string_view argument);
void PrintUsage(std::string_view programPath);
// A copy with every tab, carriage return and line feed made a blank.
SString NormaliseListLine(const SString& line);
// The file's last-write time in local time, month first ("MM/DD/YY-HH:MM:SS");
// "JJ/MM/AA-HH:MM:SS" when it cannot be read.
SString GetFileDateText(const SPathName& path);
// By the path's suffix, letter case ignored.
bool IsWkpFile(const SPathName& path);
