// mvmerge's run: the command line, the list of files, the two modes and the output.
#include "merge/driver.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "cover/helpers.h"
#include "hostproj/project.h"
#include "merge/archive.h"
#include "merge/trace.h"
#include "mvdata/apibase.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "mvdata/testnames.h"
#include "nubbase/format.h"
#include "platform/file.h"
#include "platform/install_settings.h"
#include "platform/path.h"
#include "platform/settings.h"

namespace {

// Turns the command line into one merged dynamic archive in one of two modes. MergeMain settles
// -v, -h and bad options, then offers the arguments to the mode without a project; a -1 from it
// passes them to the project mode. Both modes read the list through ReadDynFileList, which fills
// archives_ when there is no project, and otherwise loads into the project and keeps trace tests
// in traceTests_. The first mode merges the archives as text, the second copies tests into a new
// dynamic file. Teardown order matters in the second, because tests and copies refer to functions
// the project owns.
constexpr const char* kRefKey = "Software\\Harlund\\Morvane\\6.6\\Ref";
constexpr const char* kCompatibilitiesKey = "Software\\Harlund\\Morvane\\6.6\\Compatibilities";

void Say(const std::string& text) { std::fputs(text.c_str(), stdout); }

std::string Utf8(const std::u16string& text) { return nub::ToUtf8(text); }

// Folds only the ASCII letters A to Z; other bytes, such as those of UTF-8 sequences, must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

SPathName PathOf(std::string_view text) { return SPathName(nub::FromUtf8(text).c_str()); }

// One line whole, whatever its length, without its line feed; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty();
}

// What one run holds from the list reading to the output.
class CMergeRun {
 public:
  explicit CMergeRun(std::string program) : program_(std::move(program)) {}
  ~CMergeRun() { ClearTraceTests(); }
  CMergeRun(const CMergeRun&) = delete;
  CMergeRun& operator=(const CMergeRun&) = delete;

  int MergeWithoutProject(const std::vector<std::string>& args);
  int MergeWithProject(const std::vector<std::string>& args);

 private:
  int ReadDynFileList(CMvProject* project, const std::string& list);
  int ReadTraceFile(CMvTest& test, const SPathName& path, CMvProject* project);
  // Returns 1 so that a caller can report and leave in one statement. Failures that the usage text
  // would not help with, such as an unwritable output, call Say instead.
  int Fail(const std::string& message) {
    Say(message);
    PrintUsage(program_);
    return 1;
  }
  // Emptying the list makes a second call harmless: the project mode clears it on leaving, and the
  // destructor of the run does so again.
  void ClearTraceTests() {
    for (CMvTest* test : traceTests_) test->Destroy();
    traceTests_.clear();
  }
  int SaveOutput(CMvDynamicFile* output, const SPathName& path);

  std::string program_;
  std::vector<std::unique_ptr<CMergeArchive>> archives_;
  // Owned by the run although held as plain pointers: they are released through Destroy, not by
  // delete. Filled only when there is a project.
  std::vector<CMvTest*> traceTests_;
  // Used only for traces read without a project, and emptied after each one, so that functions of
  // one trace do not show up in the archive of the next.
  CTraceComponentTable table_;
  CMergeImportLog log_;
};

// A null project sends the records into table_, otherwise they are counted against the project's
// functions. The test is dated from the file before the import, and BuildArchiveFromTrace later
// uses that date. On failure the message and usage are already printed, so callers only clean up
// and return.
int CMergeRun::ReadTraceFile(CMvTest& test, const SPathName& path, CMvProject* project) {
  std::string text;
  if (!plat::ReadWholeFile(Utf8(path), text))
    return Fail("Error: Trace File '" + Utf8(path) + "' not found\n");
  test.execDate = GetFileDateText(path);
  ReadTraceRecords(text, test, project, table_, log_);
  return 0;
}

// Returns 0 when every entry was read and stops at the first that fails, with the error already
// reported. The failing value may be the loader's own, so callers test for nonzero and return 1
// themselves.
int CMergeRun::ReadDynFileList(CMvProject* project, const std::string& list) {
  archives_.clear();
  ClearTraceTests();
  SPathName listPath = PathOf(list);
  listPath.MakeAbsolutePath();
  std::FILE* file = std::fopen(Utf8(listPath).c_str(), "r");
  // On Linux fopen opens a directory for reading without complaint, so the type is checked here
  // and a directory is reported as not found, like a missing file.
  struct stat status {};
  if (file && (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode))) {
    std::fclose(file);
    file = nullptr;
  }
  if (!file) return Fail("Error: File '" + Utf8(listPath) + "' not found\n");
  // Closes the list on each of the returns inside the loop as well as at its end.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  std::string raw;
  while (ReadLine(file, raw)) {
    // The carriage return of a CR LF line becomes a blank here and is trimmed next: "a.dyn\r" ends
    // up as "a.dyn". Blanks inside or before the path stay, and a line of blanks alone is skipped.
    SString line = NormaliseListLine(SString(nub::FromUtf8(raw)));
    while (!line.empty() && line.back() == u' ') line.pop_back();
    if (line.empty()) continue;
    SPathName path(line.c_str());
    path.MakeAbsolutePath(listPath);
    const bool dyn = IsDynFile(path);
    if (!dyn && !IsTrcFile(path))
      return Fail("Error: File '" + Utf8(path) + "' is neither a DynFile nor TrcFile\n");
    if (project && dyn) {
      CDynFile reader(path);
      reader.LinkToProject(project);
      if (const int result = reader.Load(); result != 0) {
        Fail("Error: Unable to load dynamic file '" + Utf8(path) + "'\n");
        return result;
      }
    } else if (project) {
      auto* test = new CMvTest(u"TEST");
      test->execStatus = 0;
      if (ReadTraceFile(*test, path, project) != 0) {
        test->Destroy();
        return 1;
      }
      // Kept alive until the project mode has copied it into the output; the run destroys it
      // afterwards.
      traceTests_.push_back(test);
    } else if (!dyn) {
      auto* test = new CMvTest(u"TEST");
      test->execStatus = 0;
      const int result = ReadTraceFile(*test, path, nullptr);
      // The archive is built while both the test and the table still exist. The test is then
      // destroyed before the table is cleared, because its records belong to the table's functions
      // too; both steps also run after a failed read.
      if (result == 0) archives_.push_back(BuildArchiveFromTrace(path, *test, table_));
      test->Destroy();
      table_.Clear();
      if (result != 0) return 1;
    } else {
      archives_.push_back(std::make_unique<CMergeArchive>(path));
      if (LoadArchive(*archives_.back()) != 0)
        return Fail("Error: Unable to load dynamic File '" + Utf8(path) + "'\n");
    }
  }
  return 0;
}

// Returns -1 only when the first argument is not -dyn, and before anything is read or printed, so
// the same run can go on to the project mode. Real failures return 1 and end the run.
int CMergeRun::MergeWithoutProject(const std::vector<std::string>& args) {
  if (args.size() < 2 || IsWkpFile(PathOf(args[1])) || !EqualNoCase(args[1], "-dyn")) return -1;
  const SPathName output = PathOf(args.back());
  if (!IsDynFile(output)) return Fail("Error: OutputFile must be a Dynamic File\n");
  if (args.size() < 3 || ReadDynFileList(nullptr, args[2]) != 0) return 1;
  CMergeArchive merged(output);
  // Borrowed pointers: archives_ remains the owner, but the merge moves the tests' contents out,
  // so the inputs are of no further use afterwards.
  std::vector<CMergeArchive*> inputs;
  for (const auto& archive : archives_) inputs.push_back(archive.get());
  merged.Merge(inputs);
  if (merged.Write(output) != 0) {
    Say("Error: Unable to write '" + Utf8(output) + "'\n");
    return 1;
  }
  return 0;
}

int CMergeRun::SaveOutput(CMvDynamicFile* output, const SPathName& path) {
  CDynFile writer(path);
  writer.SetDynamicFile(output);
  if (writer.Save() != 0) {
    Say("Error: Unable to write '" + Utf8(path) + "'\n");
    return 1;
  }
  return 0;
}

int CMergeRun::MergeWithProject(const std::vector<std::string>& args) {
  // The installation's own files: the machine's settings, relative to the program's folder.
  const plat::SettingsStore settings(plat::SettingsStore::Instance().MachineFile(), "");
  // Both settings are looked up before the arguments are checked, so an installation lacking one
  // is reported first, whatever the command line says.
  const std::string programDir = plat::path::DirName(plat::path::ExecutablePath());
  const std::optional<std::string> metrics =
      plat::InstallPathSetting(settings, kRefKey, "MetricsFile", programDir);
  if (!metrics) {
    Say("Error:  No metrics file\n");
    return 1;
  }
  CMvApiBase::m_AliPath = PathOf(*metrics);
  const std::optional<std::string> renaming =
      plat::InstallPathSetting(settings, kCompatibilitiesKey, "RenFile", programDir);
  if (!renaming) {
    Say("Error: No ren file\n");
    return 1;
  }
  CMvApiBase::m_RenPath = PathOf(*renaming);

  if (args.size() < 3) return Fail("Error: Too few options\n");
  const SPathName projectPath = PathOf(args[1]);
  if (!IsWkpFile(projectPath))
    return Fail("Error: Project '" + args[1] + "' is not a Morvane Project\n");
  std::optional<std::string> list;
  bool skip = false;
  // Stops before the last argument, which is the output. With "mvmerge p.wkp -dyn l.txt -skip
  // out.dyn" the loop sees positions 2 to 4: -dyn takes l.txt and steps over it, then -skip is
  // read, and position 5 is left alone. A repeated -dyn replaces the earlier list.
  for (size_t i = 2; i + 1 < args.size(); ++i) {
    if (EqualNoCase(args[i], "-dyn")) {
      if (i + 1 >= args.size() || args[i + 1].starts_with('-'))
        return Fail("Error: You must specify a dynamic file list after -dyn option\n");
      list = args[++i];
    } else if (EqualNoCase(args[i], "-skip")) {
      skip = true;
    } else {
      return Fail("Error: Unkown option " + args[i] + "\n");
    }
  }
  const SPathName outputPath = PathOf(args.back());
  if (!IsDynFile(outputPath)) return Fail("Error: OutputFile must be a Dynamic File\n");

  CProjectBase base;
  if (base.Load(projectPath.c_str()) != 0 || !base.GetProject())
    return Fail("Error: Unable to load Avp Project '" + args[1] + "'\n");
  CMvApiBase::m_BinPath = PathOf(plat::path::ExecutablePath());
  CMvApiBase api(base.GetProject());
  // The tests made from traces hold records of the project's functions: they go first.
  struct Cleanup {
    CMergeRun* run;
    // Declared after base and api, this object is destroyed before them, so the order holds on the
    // early error returns too.
    ~Cleanup() { run->ClearTraceTests(); }
  } cleanup{this};
  CMvProject* project = api.LoadProject(base.GetProject());
  if (!project) return Fail("Error: Unable to load Project '" + args[1] + "'\n");
  if (!project->ModuleActivated(u"test"))
    return Fail("Error: Project '" + args[1] + "' is not a Coverwise Project\n");

  // Gathers the files into a vector first, because the loops below unlink and delete files, which
  // must not happen while the project's own list is being walked.
  auto dynamicFiles = [&] {
    std::vector<CMvDynamicFile*> files;
    for (MvPosition p = project->GetFirstDynamicFilePosition(); p;)
      files.push_back(project->GetNextDynamicFile(p));
    return files;
  };
  // Done before the list is read, so that only the project's own files are dropped and not those
  // the list loads.
  if (skip) {
    for (CMvDynamicFile* file : dynamicFiles()) {
      project->UnlinkDynamicFile(file);
      delete file;
    }
  }
  if (list && ReadDynFileList(project, *list) != 0) return 1;

  CMvProject outputProject;
  auto* output = new CMvDynamicFile(outputPath, u"CURRENT_VERSION");
  outputProject.LinkDynamicFile(output);
  // Every test of the output is named through one index of the names given out.
  CMvTestNames names(outputProject);
  // Each source file is unlinked and deleted as soon as its tests are copied, so the sources do
  // not all stay in memory beside the output.
  for (CMvDynamicFile* file : dynamicFiles()) {
    for (MvPosition p = file->GetFirstTestPosition(); p;) {
      CMvTest* copy = file->GetNextTest(p)->Copy();
      if (!copy) continue;
      const SString name = names.Free(copy->name, true);
      if (name != copy->name) {
        Say("WARNING: Test '" + Utf8(copy->name) + "' From Dyn '" + Utf8(file->GetFileName()) +
            "' has been renamed as test '" + Utf8(name) + "'\n");
        copy->name = name;
      }
      output->LinkTest(copy);
    }
    project->UnlinkDynamicFile(file);
    delete file;
  }
  // Traces come after the dynamic files, so tests from those get first claim on a name. Every
  // trace test is created as "TEST", and a change of name here is made without a warning.
  for (CMvTest* test : traceTests_) {
    CMvTest* copy = test->Copy();
    if (!copy) continue;
    copy->name = names.Free(copy->name, true);
    output->LinkTest(copy);
  }
  // The result is held back because the output has to be taken apart whether or not the save
  // succeeded.
  const int saved = SaveOutput(output, outputPath);
  // The copies share the project's functions: they go before the project does.
  outputProject.UnlinkDynamicFile(output);
  delete output;
  return saved;
}

}  // namespace

bool IsKnownOption(std::string_view argument) {
  static constexpr std::string_view kOptions[] = {"-dyn", "-skip", "-v"};
  for (std::string_view option : kOptions)
    if (argument == option) return true;
  return false;
}

void PrintUsage(std::string_view programPath) {
  const std::string name = plat::path::BaseName(programPath);
  Say("Usage:\n " + name + " [ProjectFile] -dyn DynFileList [-skip] OutputFile.dyn | -v\n\n");
  Say("\tProjectFile:\twkp, avp or mpj project filename (optional switch)\n");
  Say("\tDynFileList:\ttext file with paths to DYN files or TRC files to be merged\n");
  Say("\t-skip:\t\tdo not merge dyn files from project passed as first parameter (optional "
      "switch)\n");
  Say("\tOutputFile.dyn:\tresult file (contains the result of merge)\n");
  Say("\t-v:\t\tdisplays version information\n");
}

SString NormaliseListLine(const SString& line) {
  SString out = line;
  for (char16_t& c : out)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  return out;
}

// The tm fields need adjusting: months count from 0 and years from 1900. For 5 March 2024 at
// 14:07:09, tm_mon 2 gives 03 and tm_year 124 gives 24, so the text is "03/05/24-14:07:09".
SString GetFileDateText(const SPathName& path) {
  struct stat status {};
  std::tm local{};
  if (stat(Utf8(path).c_str(), &status) != 0 || !localtime_r(&status.st_mtime, &local))
    return SString(u"JJ/MM/AA-HH:MM:SS");
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d-%02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
  return SString(nub::FromUtf8(text));
}

bool IsWkpFile(const SPathName& path) {
  const char16_t* suffix = path.GetSuffix();
  return suffix && SString(suffix).CompareNoCase(u".wkp") == 0;
}

int MergeMain(const std::vector<std::string>& args) {
  const std::string program = args.empty() ? std::string("mvmerge") : args[0];
  int status = 0;
  if (args.size() < 2) {
    PrintUsage(program);
    status = 1;
  } else {
    std::optional<int> decided;
    // The first argument that decides ends the scan: "-v -x" prints the version and gives 0, while
    // "-x -v" prints the usage and gives -1. Every argument is looked at, so a file name starting
    // with a dash is taken for an option.
    for (size_t i = 1; i < args.size() && !decided; ++i) {
      const std::string& argument = args[i];
      if (EqualNoCase(argument, "-v")) {
        Say("Morvane Dyn/Trc Files Merge V6.6.0.0 (" + plat::path::BaseName(program) +
            ")\nCopyright (c) Harlund. All rights reserved.\n\n");
        decided = 0;
      } else if (EqualNoCase(argument, "-h")) {
        PrintUsage(program);
        decided = 0;
      } else if (argument.starts_with('-') && !IsKnownOption(argument)) {
        PrintUsage(program);
        decided = -1;
      }
    }
    if (decided) {
      status = *decided;
    } else {
      CMergeRun run(program);
      status = run.MergeWithoutProject(args);
      // Here -1 means that the command line is not of the form without a project, not that the
      // merge failed.
      if (status == -1) status = run.MergeWithProject(args);
    }
  }
  std::fflush(stdout);
  return status;
}
