// Whole-file replacement.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// How a replaced file ends.
struct ReplaceOptions {
  bool keepMode = false;  // the old file's mode (0644 when new) instead of the mode of a new file
  bool sync = false;      // flushed to the disk before the rename
  // For an output rewritten by every run: the old file, when it is a regular file of the user's
  // with no other name that nobody holds open, is moved to the temporary's name and written over
  // (then cut to length), so that the file system keeps its pages and blocks instead of freeing
  // them and taking new ones, and the rename meets no file to replace. While the replacement is
  // made no file stands under the name; once something has been written, a failed or abandoned
  // replacement leaves none (a replacer that wrote nothing puts the old file back). Pieces of whole
  // pages suit it: a write that ends inside a page of the old file that is no longer cached has
  // that block read first.
  bool reuseOld = false;
};

// The one writer of every file the suite replaces. The content goes to a temporary file of a
// unique name in the target's folder, which Commit renames over the target, so that a reader never
// sees a half-written file, two writers of one file never share a temporary, and a failed write
// leaves the old file as it was (with ReplaceOptions::reuseOld: no file). A symbolic link is
// followed: the file it names is replaced and the link stays; one that another user placed in a
// sticky world-writable folder (such as /tmp) is refused with EACCES. A target that exists and is
// not a regular file (a device, a FIFO) is written in place, never replaced by a regular file; its
// write errors are reported the same way. Every write, the flush and the close are checked; a
// replacement not committed is taken back (the temporary removed) when the writer goes.
class FileReplacer {
 public:
  explicit FileReplacer(const std::string& file, ReplaceOptions options = {});
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // False when nothing could be opened; Error() says why.
  bool IsOpen() const { return stream_ != nullptr; }
  // Where the content goes, for writers of a FILE*; nullptr when not open. Owned by the writer.
  std::FILE* Stream() const { return stream_; }
  // Appends text; false once any write has failed.
  bool Write(std::string_view text);
  // Ends the file: flush, sync when asked, close, rename. False on any failure, with errno and
  // Error() saying why; the temporary is removed then and the target is as it was (a device or
  // FIFO has had what was written before the failure; with reuseOld, gone).
  bool Commit();
  // Takes the replacement back: the temporary is removed, the target untouched (with reuseOld, the
  // old file put back when nothing was written to it, else gone).
  void Abandon();

  // The errno of the first failure, 0 while there is none.
  int Error() const { return error_; }
  // The file that is replaced (links followed).
  const std::string& Target() const { return target_; }
  // The temporary that Commit renames over the target: empty when the target is written in place,
  // and once committed or taken back.
  const std::string& Temporary() const { return temporary_; }

 private:
  void Fail(int error);
  int ReuseOld(const struct stat& old);
  void PutBack();

  std::string target_;
  std::string temporary_;  // empty when the target is written in place
  bool reused_ = false;    // the temporary is the old file, moved aside
  ReplaceOptions options_;
  std::FILE* stream_ = nullptr;
  int error_ = 0;
};

// Replaces file with content as a whole through a FileReplacer. The result gets the mode any new
// file would (0666 less the umask). False on any failure, with errno saying why. For what a later
// run can make again: caches, dependency files, generated sources.
bool ReplaceFile(const std::string& file, std::string_view content);

// The same for what the user keeps (settings, projects, results): the content is flushed to the
// disk before the rename, so that a crash leaves the old file or the new one, and the file keeps
// its mode (0644 when new).
bool WriteFileAtomically(const std::string& file, std::string_view content);

// The whole content of a file, appended to content; false when it cannot be opened or read (a
// directory cannot), with errno saying why.
bool ReadWholeFile(const std::string& file, std::string& content);

// The file a path finally names, its symbolic links followed (a link to a missing file names that
// file). The path itself when it is no link; empty, with errno ELOOP, after 40 links, and with
// EACCES at a link in a sticky world-writable folder whose owner is neither the user nor the
// folder's owner.
std::string FollowLinks(const std::string& path);

}  // namespace plat
