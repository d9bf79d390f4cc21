// mvlink's command line, its inputs' checks, and the output written through a temporary file
// renamed over the target at the end.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ctutil/files.h"
#include "ctutil/msg.h"
#include "linker/link.h"
#include "platform/file.h"

namespace linker {
namespace {

bool HasArchiveSuffix(const std::string& name) {
  if (name.size() < 5) return false;
  const std::string suffix = name.substr(name.size() - 4);
  return suffix == ".sta" || suffix == ".arc";
}

struct Settings {
  std::optional<std::string> output;
  std::vector<std::string> inputs;
};

Settings ParseArguments(const std::vector<std::string>& args, bool& warnings) {
  Settings s;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o") {
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1][0] == '-') {
        const std::string message =
            std::string(cc_program_name()) +
            ": Option -o has to be followed by a directory name or a file name";
        cc_usage(message.c_str());
      }
      s.output = args[++i];
    } else if (a == "-nowarning") {
      warnings = false;
    } else if (a == "-v") {
      // On the error stream: the standard output may be the archive.
      std::fprintf(stderr, "\nMorvane Static Analysis 6.6.0.0 - link editor (%s)\n",
                   cc_program_name());
      std::fflush(stderr);
    } else if (a == "-help") {
      cc_usage();
    } else if (a == "-nocompute" || a == "-keep" || a == "-nograph") {
      // Accepted for the build scripts that pass them; they change nothing.
    } else {
      s.inputs.push_back(a);
    }
  }
  return s;
}

// The archive set: each input checked (opened, as a fatal check, and its suffix), repeats left
// out.
std::vector<Archive> ArchiveSet(const std::vector<std::string>& inputs) {
  std::vector<Archive> set;
  for (const std::string& input : inputs) {
    std::FILE* f = file_open_checked(input.c_str(), "r", MSG_FATAL);
    if (f) std::fclose(f);
    if (!HasArchiveSuffix(input)) {
      const std::string message =
          std::string(cc_program_name()) + ": \"" + input + "\" unknown file type";
      cc_usage(message.c_str());
    }
    bool repeated = false;
    for (const Archive& a : set) repeated = repeated || a.path == input;
    if (repeated) continue;
    set.push_back(Archive{input, path_expand_vars(input.c_str(), MSG_NONE).value_or(input)});
  }
  return set;
}

int Link(const Settings& s) {
  const std::vector<Archive> set = ArchiveSet(s.inputs);
  std::optional<plat::FileReplacer> target;
  std::FILE* out = stdout;
  if (s.output) {
    target.emplace(*s.output);
    if (!target->IsOpen()) {
      const std::string message = *s.output + ": " + std::strerror(target->Error());
      msg_report(MSG_FATAL, message.c_str());
    }
    out = target->Stream();
  }
  const std::optional<std::string> failure =
      LinkArchives(set, s.output ? ArchiveName(*s.output) : "Standard_Output", out);
  if (failure) {
    // A half-written archive never stays behind.
    if (target) target->Abandon();
    std::fflush(stdout);
    msg_report(MSG_FATAL, failure->c_str());
  }
  if (target) {
    // The write, the flush or the rename: the output is named, whichever failed.
    if (!target->Commit()) {
      const std::string message =
          std::string(cc_program_name()) + ": " + *s.output + ": " + std::strerror(target->Error());
      msg_report(MSG_ERROR, message.c_str());
    }
  } else if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    msg_report_errno(MSG_ERROR, "standard output");
  }
  return msg_summary();
}

}  // namespace

int RunProgram(const std::vector<std::string>& args) {
  cc_init_program(args);
  bool warnings = true;
  msg_follow_warnings(&warnings);
  if (args.size() <= 1) cc_usage();
  const Settings settings = ParseArguments(args, warnings);
  int status = 0;
  if (args.size() != 2 || args[1] != "-v") status = Link(settings);
  msg_follow_warnings(nullptr);
  return status;
}

}  // namespace linker
