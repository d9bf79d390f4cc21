#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/tempfile.h"

namespace plat {

namespace {

bool WriteAll(int fd, std::string_view data) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// What ReplaceFile and WriteFileAtomically differ in.
struct Finish {
  bool keepMode;  // the old file's mode (0644 when new) instead of the mode of a new file
  bool sync;      // flushed to the disk before the rename
};

mode_t ModeFor(const std::string& file, Finish finish) {
  if (finish.keepMode) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
  }
  // mkstemp makes the temporary private; the result gets the mode any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool Replace(const std::string& file, std::string_view content, Finish finish) {
  const TempFile made = MakeTempFile(file + ".");
  if (made.fd < 0) return false;
  bool ok = fchmod(made.fd, ModeFor(file, finish)) == 0 && WriteAll(made.fd, content) &&
            (!finish.sync || fsync(made.fd) == 0);
  int error = ok ? 0 : errno;
  if (close(made.fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(made.path.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(made.path.c_str());
    errno = error;
  }
  return ok;
}

}  // namespace

bool ReplaceFile(const std::string& file, std::string_view content) {
  return Replace(file, content, {.keepMode = false, .sync = false});
}

bool WriteFileAtomically(const std::string& file, const std::string& content) {
  return Replace(file, content, {.keepMode = true, .sync = true});
}

}  // namespace plat
