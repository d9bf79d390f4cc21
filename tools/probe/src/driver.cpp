#include "probe/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ctutil/files.h"
#include "platform/path.h"
#include "probe/hooks.h"
#include "probe/messages.h"
#include "probe/parser.h"
#include "probe/scanner.h"
#include "probe/tables.h"

namespace probe {

namespace {

constexpr const char* kTclError = "<TCL_ERROR>";
constexpr const char* kNextFile = "---->Will continue with next input file(if present)!";

bool IsAccessible(const std::string& path, int mode) {
  return !path.empty() && file_access_utf8(path.c_str(), mode) == 0;
}

std::string Unquote(const std::string& word) {
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
    return word.substr(1, word.size() - 2);
  return word;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

void PrintBanner(FILE* err) {
  fprintf(err,
          "D++/Edev Adovado Vovadeva 6.6.0.0 - mvprobe\n"
          "Copyright (c) Harlund. All rights reserved.\n"
          "This program is protected by copyright law and international treaties.\n");
  fflush(err);
}

// Runs one input file: 0 when instrumented, 4 when skipped or stopped early, 1 when the hooks
// failed (the run ends), 2 when the input could not be read (the run ends).
int RunFile(const Settings& settings, const std::string& input, Hooks& hooks, Parser& parser,
            Messages& messages, FILE* err) {
  std::optional<std::string> output = OutputPath(settings, input, messages);
  if (!output) return 4;
  hooks.SetFiles(*output, settings.original.empty() ? input : settings.original);
  struct stat inputStatus {};
  bool haveStatus = file_stat_utf8(input.c_str(), &inputStatus) == 0;

  if (!hooks.StartHookInterpreter()) return 1;
  hooks.CallFileBeforeOpen();
  std::unique_ptr<FILE, int (*)(FILE*)> in(file_open_utf8(input.c_str(), "r"), fclose);
  if (!in) {
    messages.PrintMessage(kError, 1053, "", -1,
                          "Could not open input file: \"" + input + "\"!\t\t\t" + kNextFile);
    hooks.StopHookInterpreter();
    return 4;
  }
  std::string data;
  if (!Scanner::ReadInput(in.get(), data)) {
    fputs("input in flex scanner failed\n", err);
    fflush(err);
    return 2;
  }
  in.reset();
  // Writing over the input would destroy it.
  struct stat outputStatus {};
  if (haveStatus && file_stat_utf8(output->c_str(), &outputStatus) == 0 &&
      outputStatus.st_dev == inputStatus.st_dev && outputStatus.st_ino == inputStatus.st_ino) {
    messages.PrintMessage(kError, 1058, "", -1,
                          "Output file \"" + *output + "\" is the input file!\t\t\t" + kNextFile);
    hooks.StopHookInterpreter();
    return 4;
  }
  FILE* out = file_open_utf8(output->c_str(), "w");
  if (!out) {
    messages.PrintMessage(kError, 1054, "", -1,
                          "Could not open output file \"" + *output + "\"!\t\t\t" + kNextFile);
    hooks.StopHookInterpreter();
    return 4;
  }

  parser.ResetParserState();
  parser.SetFile(std::move(data), out, input, haveStatus ? inputStatus.st_mtime : 0);
  int result = parser.InstrumentFile();
  if (result) {
    messages.PrintMessage(kError, 1055, input, -1, "Unexpected end of file.");
    fputs("**** Intrumentation error ****\n", out);
  }
  fprintf(out, "%s\n", hooks.CallFileEnd().value_or(kTclError).c_str());
  parser.SetFile({}, nullptr, "", 0);
  bool written = fflush(out) == 0 && !ferror(out);
  written = fclose(out) == 0 && written;
  if (!written) {
    messages.PrintMessage(kError, 1054, "", -1,
                          "Could not open output file \"" + *output + "\"!\t\t\t" + kNextFile);
    result = 1;
  }
  hooks.CallFileAfterClose();
  hooks.StopHookInterpreter();
  return result ? 4 : 0;
}

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string NormaliseSeparators(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string AsDirectory(const std::string& path) {
  if (path.empty()) return path;
  std::string p = NormaliseSeparators(path);
  if (!IsSeparator(p.back())) p.push_back('/');
  return p;
}

bool SplitPath(const std::string& path, std::string& directory, std::string& name) {
  if (path.empty()) return false;
  size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) {
    directory.clear();
    name = path;
  } else {
    // A file of the root directory keeps the root as its directory.
    directory = cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    name = path.substr(cut + 1);
  }
  return true;
}

std::optional<size_t> ExtensionPosition(const std::string& name) {
  for (size_t i = name.size(); i-- > 0;) {
    if (IsSeparator(name[i])) break;
    if (name[i] == '.') return i;
  }
  return std::nullopt;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (IsAccessible(path, F_OK)) return true;
  std::string p = path;
  if (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
  std::vector<std::string> missing;
  while (!p.empty() && !IsAccessible(p, F_OK)) {
    missing.push_back(p);
    std::string dir, name;
    if (!SplitPath(p, dir, name) || dir == p) break;
    p = dir;
  }
  for (size_t i = missing.size(); i-- > 0;)
    if (dir_create_utf8(missing[i].c_str()) != 0) return false;
  return true;
}

std::optional<std::string> OutputPath(const Settings& settings, const std::string& input,
                                      Messages& messages) {
  std::string directory, name;
  SplitPath(input, directory, name);
  std::string outDir = settings.outputDir.empty() ? AsDirectory(directory) : settings.outputDir;
  std::optional<size_t> dot = ExtensionPosition(name);
  if (dot)
    name.insert(*dot, settings.suffix);
  else
    name += settings.suffix;
  std::string path = outDir + settings.prefix + name;
  if (!settings.prefix.empty()) {
    std::string dir, file;
    SplitPath(path, dir, file);
    dir = AsDirectory(dir);
    if (!dir.empty() && !MakeDirectories(dir)) {
      messages.PrintMessage(kError, 1052, "", -1,
                            "Could not create output directory: \"" + dir +
                                "\"\t\t\t\t\twhile creating output file: \"" + path +
                                "\"!\t\t\t\t" + kNextFile + "\n");
      return std::nullopt;
    }
  }
  return path;
}

std::vector<std::string> CommandWords(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (a.find(' ') != std::string::npos)
      line += "\"" + a + "\"";
    else
      line += a;
    line += ' ';
  }
  size_t b = line.find_first_not_of("\n\t ");
  size_t e = line.find_last_not_of("\n\t ");
  line = b == std::string::npos ? "" : line.substr(b, e - b + 1);

  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end;
    if (line[i] == '"') {
      end = line.find('"', i + 1);
      end = end == std::string::npos ? line.size() : end + 1;
    } else {
      end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
    }
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

ParseResult ParseOptions(const std::vector<std::string>& args, const std::string& utilDir,
                         Settings& settings, Messages& messages, FILE* err) {
  auto error = [&](int number, const std::string& text) {
    messages.PrintMessage(kError, number, "", -1, text);
    return ParseResult::kFailed;
  };
  auto warning = [&](int number, const std::string& text) {
    messages.PrintMessage(kWarning, number, "", -1, text);
  };
  std::vector<std::string> words = CommandWords(args);
  if (words.empty()) return error(1028, "Missing command line arguments!");

  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    auto is = [&](const char* name) {
      return w.size() > 1 && (w[0] == '-' || w[0] == '/') &&
             w.compare(1, std::string::npos, name) == 0;
    };
    // The next word as the option's value, whatever it looks like; "" gives the empty value
    // where that is allowed.
    auto value = [&](std::string& target, bool emptyAllowed) {
      if (i + 1 >= words.size()) return false;
      const std::string& v = words[++i];
      if (emptyAllowed && v == "\"\"") {
        target.clear();
        return true;
      }
      target = Unquote(v);
      return !target.empty();
    };
    if (is("o")) {
      std::string dir;
      if (!value(dir, false)) return error(1029, "Missing output path!");
      dir = AsDirectory(dir);
      if (!MakeDirectories(dir)) {
        warning(1030, "Could not create output directory: \"" + dir + "\"!");
        return ParseResult::kFailed;
      }
      settings.outputDir = dir;
    } else if (is("suffix")) {
      if (!value(settings.suffix, true)) return error(1031, "Missing suffix!");
    } else if (is("prefix")) {
      if (!value(settings.prefix, true)) return error(1032, "Missing prefix!");
    } else if (is("lang")) {
      std::string lang;
      if (!value(lang, false)) return error(1033, "Missing language!");
      lang = Lower(lang);
      if (lang == "c")
        settings.language = 0;
      else if (lang == "c++")
        settings.language = 1;
      else if (lang == "java")
        settings.language = 2;
      else
        return error(1034, "Wrong -lang option: should be \"C\" \"C++\" or \"Java\"!");
    } else if (is("tcl")) {
      if (!value(settings.tclFile, false)) return error(1035, "Missing tcl file name!");
    } else if (is("alias")) {
      if (!value(settings.aliasFile, false)) return error(1036, "Missing alias file name");
    } else if (is("ignore")) {
      if (!value(settings.ignoreFile, false)) return error(1037, "Missing ignore code file name!");
    } else if (is("original")) {
      if (!value(settings.original, false)) return error(1038, "Missing source file name!");
    } else if (is("batch")) {
      settings.batch = true;
      messages.SetBatch(true);
    } else if (is("version")) {
      PrintBanner(err);
      return ParseResult::kVersion;
    } else {
      std::string file = Unquote(w);
      if (file.empty()) return error(1039, "Empty file name is given: \"\"!");
      settings.inputs.push_back(file);
    }
  }

  if (settings.outputDir.empty() && settings.suffix.empty() && settings.prefix.empty())
    return error(1040,
                 "Input and output file names are the same,because output path, suffix and "
                 "prefix options are empty!");
  const std::string util = AsDirectory(utilDir);
  if (settings.tclFile.empty()) {
    settings.tclFile = util + "mrv_inst.tcl";
    warning(1041, "No tcl file is given!---->Will use default: \"" + settings.tclFile + "\"!");
  }
  if (!IsAccessible(settings.tclFile, R_OK))
    return error(1042, "Could not read tcl file: \"" + settings.tclFile + "\"!");
  const std::string dropped =
      "---->Will continue without using this feature,\n---->but the result may be unusable!";
  if (settings.aliasFile.empty()) {
    settings.aliasFile = util + "mrv_inst.al";
    warning(1043,
            "No alias file is given!\n---->Will use default: \"" + settings.aliasFile + "\"!");
  }
  if (!IsAccessible(settings.aliasFile, R_OK)) {
    warning(1044, "Could not read alias file: \"" + settings.aliasFile + "\"! \n\t\t\t         " +
                      dropped);
    settings.aliasFile.clear();
  }
  if (settings.ignoreFile.empty()) {
    settings.ignoreFile = util + "mrv_inst.ign";
    warning(1045, "No ignore code file is given!\n---->Will use default: \"" + settings.ignoreFile +
                      "\"!");
  }
  if (!IsAccessible(settings.ignoreFile, R_OK)) {
    warning(1046, "Could not read ignore code file: \"" + settings.ignoreFile + "\"!\n\t\t\t\t  " +
                      dropped + "\n");
    settings.ignoreFile.clear();
  }
  if (settings.inputs.empty()) return error(1047, "No files are given!");
  return ParseResult::kOk;
}

void PrintUsage(FILE* out, const std::string& programName) {
  fprintf(out, "\nUSAGE:\n");
  fprintf(out, "%s <file_1> [<file_2>...<file_N>] [-version] [-o <o_path>]\n", programName.c_str());
  fprintf(out, "\t[-suffix <suffix>] [-prefix <prefix>] [-lang <C|C++|Java>]\n");
  fprintf(out, "\t[-tcl <tcl_file.tcl>] [-alias <alias_file.al>] [-ignore <ignore_file.ign>]\n");
  fprintf(out, "\nfile_X - name of the file/s to be parsed - required;\n");
  fprintf(out, "o_path - output directory, default is input directory;\n");
  fprintf(out, "suffix - suffix to use for instrumented file, def. is \".inst\";\n");
  fprintf(out, "prefix - prefix to use for instrumented file, def. is \"\";\n");
  fprintf(out, "C|C++|Java - the programming language of source files, def. is \"C\";\n");
  fprintf(out, "tcl_file.tcl - tcl instr. file name, def. is \"$MRV_UTIL/mrv_inst.tcl\";\n");
  fprintf(out, "alias_file.al - alias file name, def. is \"$MRV_UTIL/mrv_inst.al\";\n");
  fprintf(out, "ignore_file.ign - ignore code file name, def. is \"$MRV_UTIL/mrv_inst.ign\";\n");
  // A skipped file is a failure: the run does not report it as a success.
  fprintf(out,
          "\nexit status - 0 when every file is instrumented, 4 when a file was skipped or ended "
          "early;\n");
  fflush(out);
}

int RunProgram(int argc, char** argv, FILE* out, FILE* err) {
  std::unique_ptr<char*, void (*)(char**)> args(wide_args_to_utf8(argc, argv), cc_free_argv);
  std::string programPath = plat::path::ExecutablePath();
  if (programPath.empty() && argc > 0) programPath = args.get()[0];
  std::string programName = argc > 0 ? plat::path::BaseName(args.get()[0]) : "mvprobe";

  // Without MRV_UTIL the installation's own util directory serves.
  const char* util = getenv("MRV_UTIL");
  if (!util || !*util) {
    std::string installDir = plat::path::DirName(plat::path::DirName(programPath));
    setenv("MRV_UTIL", (installDir + "/util").c_str(), 1);
    util = getenv("MRV_UTIL");
  }

  Messages messages(out, false);
  Settings settings;
  std::vector<std::string> words(args.get() + (argc > 0 ? 1 : 0), args.get() + argc);
  ParseResult parsed = ParseOptions(words, util ? util : "", settings, messages, err);
  if (parsed != ParseResult::kOk) {
    if (parsed == ParseResult::kFailed) PrintUsage(out, programName);
    return 255;
  }

  // The tables are read once and serve every input file.
  std::optional<IgnoreCodeTable> ignored;
  if (!settings.ignoreFile.empty()) {
    ignored = IgnoreCodeTable::Load(settings.ignoreFile, messages);
    if (!ignored->HasRules()) ignored.reset();
  }
  std::optional<AliasTable> aliases;
  if (!settings.aliasFile.empty()) {
    aliases = AliasTable::Load(settings.aliasFile);
    const std::string unusable =
        "\t\t\t    ---->Will continue without using this feature,\n---->but the result may be "
        "unusable!";
    switch (aliases->Status()) {
      case kAliasEmpty:
        messages.PrintMessage(kWarning, 1049, "", -1,
                              "The alias file: \"" + settings.aliasFile + "\" is empty" + unusable);
        break;
      case kAliasUnreadable:
        messages.PrintMessage(
            kError, 1048, "", -1,
            "Could not open alias file: \"" + settings.aliasFile + "\"" + unusable);
        break;
      case kAliasBadLine:
        messages.PrintMessage(
            kError, 1050, "", -1,
            "Could not read alias file: \"" + settings.aliasFile + "\"!\n\t\t\t    ---->Line(" +
                std::to_string(aliases->LineCount()) + "): " + aliases->ErrorLine() +
                "\n\t\t\t    Program will be terminated!!!");
        return 3;
      default: break;
    }
  }

  Hooks hooks(programPath, settings.tclFile, &settings.language, err);
  hooks.SetDate("mm/dd/yy-00:00:00");
  Parser parser(hooks, messages, &settings.language);
  parser.SetTables(aliases ? &*aliases : nullptr, ignored ? &*ignored : nullptr);
  int status = 0;
  for (const std::string& input : settings.inputs) {
    int result = RunFile(settings, input, hooks, parser, messages, err);
    if (result == 1 || result == 2) return result;
    if (result) status = result;
  }
  return status;
}

}  // namespace probe
