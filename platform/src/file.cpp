#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/tempfile.h"

namespace plat {

namespace {

// As the kernel allows (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

mode_t ModeFor(const std::string& file, bool keepMode) {
  if (keepMode) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
  }
  // mkstemp makes the temporary private; the result gets the mode any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Opens a target that exists and is not a regular file for writing in place; -1 when it is a
// regular file after all (or gone), so that it is replaced as one.
int OpenInPlace(const std::string& target, int* error) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// In a sticky folder that every user may write to (/tmp), another user can place a link that
// names the victim's files: as the kernel's protected_symlinks rule has it, a link there is
// followed only when its owner is the user or the folder's owner.
bool MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == geteuid()) return true;
  const size_t slash = link.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : link.substr(0, slash));
  struct stat dir {};
  if (stat(folder.c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !shared || dir.st_uid == st.st_uid;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (links == kMaxLinks) {
      errno = ELOOP;
      return {};
    }
    if (!MayFollow(at, st)) {
      errno = EACCES;
      return {};
    }
    std::vector<char> name(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(at.c_str(), name.data(), name.size());
    if (n < 0 || static_cast<size_t>(n) >= name.size()) return at;  // changed meanwhile: as it is
    std::string next(name.data(), static_cast<size_t>(n));
    if (!next.empty() && next[0] != '/') {
      const size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = std::move(next);
  }
}

FileReplacer::FileReplacer(const std::string& file, ReplaceOptions options)
    : target_(FollowLinks(file)), options_(options) {
  if (target_.empty()) {
    Fail(errno);
    return;
  }
  int fd = -1;
  struct stat st {};
  const bool exists = lstat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    int error = 0;
    fd = OpenInPlace(target_, &error);
    if (fd < 0 && error != 0) {
      Fail(error);
      return;
    }
  } else if (exists && options_.reuseOld) {
    fd = ReuseOld(st);
  }
  if (fd < 0) {
    TempFile made = MakeTempFile(target_ + ".");
    if (made.fd < 0) {
      Fail(errno);
      return;
    }
    temporary_ = std::move(made.path);
    fd = made.fd;
    if (fchmod(fd, ModeFor(target_, options_.keepMode)) != 0) {
      const int error = errno;
      close(fd);
      Fail(error);
      return;
    }
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int error = errno;
    close(fd);
    if (reused_) PutBack();
    Fail(error);
  }
}

// The old file moved aside and open for writing over it, or -1 (the old file where it was) when
// it may not be reused: another name or another owner would see the new text, a reader that has it
// open would see it change (a write lease is granted only to the one open file), and a group
// other than a new file's would stay.
int FileReplacer::ReuseOld(const struct stat& old) {
  if (old.st_nlink != 1 || old.st_uid != geteuid() || old.st_gid != getegid()) return -1;
  // The temporary's name is made as for a new file, then the old file takes it: the empty file
  // made under it is what the rename replaces.
  TempFile made = MakeTempFile(target_ + ".");
  if (made.fd < 0) return -1;
  close(made.fd);
  if (std::rename(target_.c_str(), made.path.c_str()) != 0) {
    unlink(made.path.c_str());
    return -1;
  }
  temporary_ = std::move(made.path);
  reused_ = true;
  const int fd = open(temporary_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  // An open of the file while the lease is held signals its holder, SIGIO by default, which would
  // end the process: the signal is made one that is ignored by default.
  bool mine = fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == old.st_dev &&
              st.st_ino == old.st_ino && st.st_nlink == 1 && fcntl(fd, F_SETSIG, SIGURG) == 0 &&
              fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
  if (mine) {
    fcntl(fd, F_SETLEASE, F_UNLCK);
    const mode_t mode = options_.keepMode ? st.st_mode & 07777 : ModeFor(target_, false);
    mine = (st.st_mode & 07777) == mode || fchmod(fd, mode) == 0;
    if (mine) return fd;
  }
  if (fd >= 0) close(fd);
  PutBack();
  return -1;
}

// The old file, moved aside and not written to, goes back under its name, unless another file
// has taken the name meanwhile.
void FileReplacer::PutBack() {
  if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0)
    unlink(temporary_.c_str());
  temporary_.clear();
  reused_ = false;
}

FileReplacer::~FileReplacer() { Abandon(); }

void FileReplacer::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool FileReplacer::Write(std::string_view text) {
  if (stream_ == nullptr || error_ != 0) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
    Fail(errno);
  return error_ == 0;
}

bool FileReplacer::Commit() {
  if (stream_ == nullptr) {
    Fail(EBADF);
    errno = error_;
    return false;
  }
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) Fail(errno);
  // The old text may run on past the new.
  if (error_ == 0 && reused_) {
    const off_t end = ftello(stream_);
    if (end < 0 || ftruncate(fileno(stream_), end) != 0) Fail(errno);
  }
  if (error_ == 0 && options_.sync && !temporary_.empty() && fsync(fileno(stream_)) != 0)
    Fail(errno);
  std::FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0) Fail(errno);
  if (error_ == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
    Fail(errno);
  if (!temporary_.empty()) {
    if (error_ != 0) unlink(temporary_.c_str());
    temporary_.clear();
  }
  reused_ = false;
  errno = error_;
  return error_ == 0;
}

void FileReplacer::Abandon() {
  bool untouched = false;
  if (stream_ != nullptr) {
    untouched = reused_ && ftello(stream_) == 0;
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (untouched) {
    PutBack();
  } else if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  reused_ = false;
}

namespace {

bool Replace(const std::string& file, std::string_view content, ReplaceOptions options) {
  FileReplacer out(file, options);
  if (!out.IsOpen()) {
    errno = out.Error();
    return false;
  }
  out.Write(content);
  return out.Commit();
}

}  // namespace

bool ReplaceFile(const std::string& file, std::string_view content) {
  return Replace(file, content, {});
}

bool WriteFileAtomically(const std::string& file, std::string_view content) {
  return Replace(file, content, {.keepMode = true, .sync = true});
}

bool ReadWholeFile(const std::string& file, std::string& content) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, got);
  const bool failed = std::ferror(in) != 0;
  const int error = errno;
  std::fclose(in);
  if (failed) errno = error;
  return !failed;
}

}  // namespace plat
