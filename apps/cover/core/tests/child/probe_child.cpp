// A program under test for the run tests. It appends to the file named by MVCOVER_CHILD_REPORT
// (when set) its working directory, probe variables, arguments and open descriptors, one line
// each; then "-trace FILE" copies FILE into the probe channel (opened as KVTTYP says), "-exit N"
// ends with status N and "-kill" ends by SIGTERM.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string("=") + value : std::string(" unset");
}

void Report(int argc, char** argv) {
  const char* file = std::getenv("MVCOVER_CHILD_REPORT");
  if (!file) return;
  std::ostringstream out;
  char cwd[4096];
  out << "cwd " << (getcwd(cwd, sizeof cwd) ? cwd : "?") << "\n";
  for (const char* name : {"KVTTYP", "KVTTMP", "LCSAJ"})
    out << "env " << name << Variable(name) << "\n";
  const char* channel = std::getenv("KVTTMP");
  struct stat st {};
  if (channel && stat(channel, &st) == 0) {
    out << "channel " << (S_ISFIFO(st.st_mode) ? "fifo" : "other") << "\n";
    const std::string path(channel);
    if (stat(path.substr(0, path.rfind('/')).c_str(), &st) == 0)
      out << "directory " << std::oct << (st.st_mode & 0777) << std::dec << "\n";
  }
  for (int i = 1; i < argc; ++i) out << "arg " << argv[i] << "\n";
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      out << "fd " << entry->d_name << "\n";
    }
    closedir(dir);
  }
  std::ofstream(file, std::ios::app) << out.str() << "end\n";
}

// The channel as the probe run times open it.
int OpenChannel() {
  const char* name = std::getenv("KVTTMP");
  const char* kind = std::getenv("KVTTYP");
  if (!name || !*name) return -1;
  if (kind && std::strcmp(kind, "PIPE_STD") == 0) return std::atoi(name);
  return open(name, O_WRONLY);
}

void CopyTrace(const char* file) {
  const int channel = OpenChannel();
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t done = 0; channel >= 0 && done < text.size();) {
    const ssize_t n = write(channel, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (channel >= 0) close(channel);
}

}  // namespace

int main(int argc, char** argv) {
  Report(argc, argv);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-trace") == 0 && i + 1 < argc) CopyTrace(argv[++i]);
    if (std::strcmp(argv[i], "-exit") == 0 && i + 1 < argc) status = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "-kill") == 0) raise(SIGTERM);
    if (std::strcmp(argv[i], "-sleep") == 0 && i + 1 < argc) usleep(1000 * std::atoi(argv[++i]));
  }
  return status;
}
