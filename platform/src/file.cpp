#include "platform/file.h"
#include "platform/tempfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace plat {

namespace {

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& file, const std::string& content) {
  const TempFile made = MakeTempFile(file + ".");
  const int fd = made.fd;
  const std::string& tmpl = made.path;
  if (fd < 0) return false;
  struct stat st;
  if (stat(file.c_str(), &st) == 0)
    fchmod(fd, st.st_mode & 07777);
  else
    fchmod(fd, 0644);
  bool ok = WriteAll(fd, content) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok && rename(tmpl.c_str(), file.c_str()) == 0) return true;
  unlink(tmpl.c_str());
  return false;
}

}  // namespace plat
