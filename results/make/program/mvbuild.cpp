// mvbuild <project> [action]: runs a build action of the installation over a project file from
// the console, starting each tool the scripts name and handing its output lines and its end
// back to them. Exit status: 0 after "NotifyEnd" with a true flag, 1 after a false one, 2 when
// the scripts stop or fail without "NotifyEnd" (README.md).
#include <poll.h>
#include <tcl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mvmake/buildcmn.h"
#include "mvmake/cmdline.h"
#include "nubbase/strings.h"
#include "platform/process.h"

namespace {

constexpr int kEndedOk = 0;
constexpr int kEndedKo = 1;
constexpr int kStopped = 2;

// One build run: the tool running now and how the scripts ended the build.
struct BuildRun {
  Tcl_Interp* interp = nullptr;
  std::unique_ptr<plat::Process> tool;
  bool ended = false;
  int endFlag = 0;
};

// The run-a-tool callback takes no user data: it reaches the one run of this process here.
BuildRun* g_run = nullptr;

int StartTool(const char16_t* commandLine) {
  // One tool at a time: the scripts start the next one from "exec::finished".
  if (!g_run || g_run->tool) return 1;
  const std::vector<std::string> argv = mvmake::SplitCommandLine(AString(commandLine));
  if (argv.empty()) return 1;
  auto tool = std::make_unique<plat::Process>();
  if (!tool->Start(argv, plat::Process::kStdout | plat::Process::kStderr)) {
    std::fprintf(stderr, "mvbuild: %s\n", tool->Error().c_str());
    return 1;
  }
  g_run->tool = std::move(tool);
  return 0;
}

void NotifyEnd(void* data, int flag) {
  auto* run = static_cast<BuildRun*>(data);
  run->ended = true;
  run->endFlag = flag;
}

void ReportScriptError(Tcl_Interp* interp) {
  const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
  std::fprintf(stderr, "mvbuild: %s\n", info ? info : Tcl_GetStringResult(interp));
}

// Calls one of the scripts' procedures; a failure is reported, and the build goes on as the
// scripts left it.
void CallScript(CMvBuildCmn& host, CMvBuildCmn::ScriptProc proc, std::string_view argument) {
  if (host.CallScriptProc(proc, argument) != TCL_OK) ReportScriptError(host.GetInterp());
}

// The lines of one stream of the tool; a last line without its newline counts too.
class LineReader {
 public:
  LineReader(int fd, CMvBuildCmn::ScriptProc procedure)
      : m_fd(fd), m_procedure(procedure), m_buffer(65536) {}
  int Fd() const { return m_fd; }
  // Reads what is there and hands each complete line on; false at the end of the stream.
  bool Pump(CMvBuildCmn& host) {
    ssize_t n;
    do {
      n = read(m_fd, m_buffer.data(), m_buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      if (!m_pending.empty()) CallScript(host, m_procedure, m_pending);
      m_pending.clear();
      m_fd = -1;
      return false;
    }
    // Lines are handed on from the read buffer itself; only a line cut by the read waits.
    const bool joined = !m_pending.empty();
    if (joined) m_pending.append(m_buffer.data(), static_cast<size_t>(n));
    const std::string_view data = joined
                                      ? std::string_view(m_pending)
                                      : std::string_view(m_buffer.data(), static_cast<size_t>(n));
    size_t start = 0;
    for (size_t nl; (nl = data.find('\n', start)) != std::string_view::npos; start = nl + 1) {
      size_t end = nl;
      if (end > start && data[end - 1] == '\r') --end;
      CallScript(host, m_procedure, data.substr(start, end - start));
    }
    if (joined)
      m_pending.erase(0, start);
    else
      m_pending.assign(data.substr(start));
    return true;
  }

 private:
  int m_fd;
  CMvBuildCmn::ScriptProc m_procedure;
  std::vector<char> m_buffer;
  std::string m_pending;
};

// Runs the tool to its end, its lines going to "output" and "errput"; the exit code (128 plus
// the signal for a killed tool).
int RunTool(CMvBuildCmn& host, plat::Process& tool) {
  std::array<LineReader, 2> readers{LineReader(tool.StdoutFd(), CMvBuildCmn::ScriptProc::kOutput),
                                    LineReader(tool.StderrFd(), CMvBuildCmn::ScriptProc::kErrput)};
  for (;;) {
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    std::array<LineReader*, 2> polled{};
    for (LineReader& reader : readers) {
      if (reader.Fd() < 0) continue;
      fds[count] = pollfd{reader.Fd(), POLLIN, 0};
      polled[count++] = &reader;
    }
    if (count == 0) break;
    if (poll(fds.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i)
      if (fds[i].revents) polled[i]->Pump(host);
  }
  return tool.Wait().Code();
}

std::u16string Wide(const char* text) { return SString(text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: mvbuild <project> [action]\n");
    return kStopped;
  }
  BuildRun run;
  g_run = &run;
  int status = kStopped;
  {
    CMvBuildCmn host;
    run.interp = host.GetInterp();
    std::vector<std::u16string> words;
    for (int i = 0; i < argc; ++i) words.push_back(Wide(argv[i]));
    std::vector<char16_t*> wide;
    for (std::u16string& word : words) wide.push_back(word.data());
    host.InitArgs(argc, wide.data());
    host.SetExecProc(&StartTool);
    host.SetNotifyEndProc(&NotifyEnd, &run);
    const int loaded = host.LoadProject(words[1].c_str());
    if (loaded != 0) {
      std::fprintf(stderr, "mvbuild: %s: %s\n", argv[1],
                   loaded == -1 ? "cannot read the project file" : "not a project file");
    } else {
      const std::u16string action = argc == 3 ? words[2] : u"build";
      if (host.EvalAction(action.c_str()) != TCL_OK) ReportScriptError(run.interp);
      while (!run.ended && run.tool) {
        const int code = RunTool(host, *run.tool);
        run.tool.reset();
        CallScript(host, CMvBuildCmn::ScriptProc::kFinished, std::to_string(code));
      }
      if (run.ended) status = run.endFlag ? kEndedOk : kEndedKo;
    }
  }
  g_run = nullptr;
  return status;
}
