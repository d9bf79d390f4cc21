#include "platform/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "mrv_test/support.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

size_t Entries(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

// A file's whole content, however long; a missing file and a directory fail with their reason.
TEST(ReadWholeFile, ContentOrFailure) {
  mrv::test::ScratchDir dir("plat_read");
  const std::string big(200000, 'x');
  const std::string file = dir.Write("f", big + "end");
  std::string content = "kept:";
  ASSERT_TRUE(plat::ReadWholeFile(file, content));
  EXPECT_EQ(content, "kept:" + big + "end");
  std::string none;
  errno = 0;
  EXPECT_FALSE(plat::ReadWholeFile(dir / "missing", none));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(plat::ReadWholeFile(dir.Path().string(), none));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(none.empty());
}

// A replaced file holds the whole new text; a cache gets the mode of a new file, a kept file its
// old mode; no temporary stays beside it, and a missing folder fails the call with its reason.
// (A full disk is tried end to end by the rules checker's tests.)
TEST(ReplaceFile, WholeOrNothing) {
  mrv::test::ScratchDir scratch("plat_file");
  const std::string text(100000, 'n');
  const mode_t mask = umask(0);
  umask(mask);

  const std::string cache = scratch.Write("cache.dmp", "old");
  ASSERT_EQ(chmod(cache.c_str(), 0600), 0);
  EXPECT_TRUE(plat::ReplaceFile(cache, text));
  EXPECT_EQ(mrv::test::ReadFile(cache), text);
  EXPECT_EQ(ModeOf(cache), 0666 & ~mask);

  const std::string kept = scratch.Write("settings", "old");
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  EXPECT_TRUE(plat::WriteFileAtomically(kept, text));
  EXPECT_EQ(mrv::test::ReadFile(kept), text);
  EXPECT_EQ(ModeOf(kept), 0600);
  EXPECT_TRUE(plat::WriteFileAtomically(scratch / "new", "x"));
  EXPECT_EQ(ModeOf(scratch / "new"), 0644);

  for (auto* replace :
       {+[](const std::string&f, std::string_view t) { return plat::ReplaceFile(f, t); },
        +[](const std::string&f, std::string_view t) { return plat::WriteFileAtomically(f, t); }}) {
    errno = 0;
    EXPECT_FALSE(replace(scratch / "no/such/x", "text"));
    EXPECT_EQ(errno, ENOENT);
  }
  EXPECT_EQ(Entries(scratch.Path()), 3u);
}

// What each kind of target becomes. A link is followed and stays a link; a link to a missing file
// makes that file; a loop of links, a folder and a missing folder fail with their reason and
// change nothing.
TEST(FileReplacer, Targets) {
  struct Case {
    const char* name;
    std::function<std::string(const mrv::test::ScratchDir&)> make;  // gives the path to write
    int error;                                                      // 0: written
    const char* written;  // the entry that must hold the text afterwards (when written)
    size_t entries;       // in the scratch folder afterwards: no temporary stays
  } const cases[] = {
      {"new file", [](auto& s) { return s / "t"; }, 0, "t", 1},
      {"regular file", [](auto& s) { return s.Write("t", "old old old"); }, 0, "t", 1},
      {"link to a file",
       [](auto& s) {
         s.Write("real", "old");
         fs::create_symlink("real", s / "t");
         return s / "t";
       },
       0, "real", 2},
      {"link to a link in a folder",
       [](auto& s) {
         s.Write("sub/real", "old");
         fs::create_symlink("real", s / "sub/l1");
         fs::create_symlink("sub/l1", s / "t");
         return s / "t";
       },
       0, "sub/real", 2},
      {"link to a missing file",
       [](auto& s) {
         fs::create_symlink("made", s / "t");
         return s / "t";
       },
       0, "made", 2},
      {"loop of links",
       [](auto& s) {
         fs::create_symlink("b", s / "a");
         fs::create_symlink("a", s / "b");
         return s / "a";
       },
       ELOOP, nullptr, 2},
      {"folder",
       [](auto& s) {
         fs::create_directory(s / "t");
         return s / "t";
       },
       EISDIR, nullptr, 1},
      {"missing folder", [](auto& s) { return s / "no/t"; }, ENOENT, nullptr, 0},
  };
  for (const Case& c : cases)
    for (const bool reuse : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reuse ? ", old file reused" : ""));
      mrv::test::ScratchDir scratch("plat_replacer");
      const std::string path = c.make(scratch);
      plat::FileReplacer out(path, {.reuseOld = reuse});
      out.Write("new text");
      EXPECT_EQ(out.Commit(), c.error == 0);
      EXPECT_EQ(out.Error(), c.error);
      if (c.written != nullptr) {
        EXPECT_EQ(scratch.Read(c.written), "new text");
        EXPECT_EQ(fs::is_symlink(path), path != scratch / c.written);
      }
      EXPECT_EQ(Entries(scratch.Path()), c.entries);
    }
}

// A link that another user placed in a sticky world-writable folder is not followed, unless that
// user owns the folder: the file it names stays as it was. Other users' links need root to make.
TEST(FileReplacer, LinksOfOtherUsersInSharedFolders) {
  constexpr uid_t kOther = 65534;
  struct Case {
    const char* name;
    mode_t folderMode;
    bool otherOwnsFolder;
    bool otherOwnsLink;
    int error;
  } const cases[] = {
      {"own link in a shared folder", 01777, false, false, 0},
      {"other user's link in a shared folder", 01777, false, true, EACCES},
      {"link of the shared folder's owner", 01777, true, true, 0},
      {"other user's link in a folder that is not sticky", 0777, false, true, 0},
      {"other user's link in a sticky folder others cannot write", 01775, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mrv::test::ScratchDir scratch("plat_replacer");
    const std::string victim = scratch.Write("victim", "precious");
    const std::string shared = scratch / "shared", link = shared + "/request.eml";
    ASSERT_TRUE(fs::create_directory(shared));
    ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
    fs::create_symlink(victim, link);
    if ((c.otherOwnsLink && lchown(link.c_str(), kOther, kOther) != 0) ||
        (c.otherOwnsFolder && chown(shared.c_str(), kOther, kOther) != 0))
      GTEST_SKIP() << "cannot give files to another user here (not root?)";
    errno = 0;
    EXPECT_EQ(plat::ReplaceFile(link, "overwritten"), c.error == 0);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(mrv::test::ReadFile(victim), c.error == 0 ? "overwritten" : "precious");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Entries(shared), 1u);
  }
}

// Two writers of one file at once each have their own temporary: the file ends as one of them
// whole. A writer that is not committed leaves the old file and no temporary.
TEST(FileReplacer, WritersDoNotMix) {
  for (const bool reuse : {false, true}) {
    SCOPED_TRACE(reuse ? "old file reused" : "new file");
    mrv::test::ScratchDir scratch("plat_replacer");
    const std::string path = scratch.Write("table", "old");
    {
      plat::FileReplacer first(path, {.reuseOld = reuse}), second(path, {.reuseOld = reuse});
      for (int i = 0; i < 1000; ++i) {
        first.Write("first row\n");
        second.Write("2nd\n");
      }
      plat::FileReplacer dropped(path, {.reuseOld = reuse});
      dropped.Write("dropped");
      EXPECT_TRUE(first.Commit());
      EXPECT_TRUE(second.Commit());
    }
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += "2nd\n";
    EXPECT_EQ(mrv::test::ReadFile(path), expected);
    EXPECT_EQ(Entries(scratch.Path()), 1u);
  }
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// With reuseOld the old file itself takes the new text when nobody else can see it change: cut
// to the new length or grown, given a new file's mode (or keeping its own), no temporary left.
// A file with another name or held open by a reader is not written over: the other name and the
// reader keep the old text.
TEST(FileReplacer, ReusesTheOldFileWhenNobodySeesIt) {
  const mode_t mask = umask(0);
  umask(mask);
  const std::string longText(300000, 'L');
  struct Case {
    const char* name;
    std::string old;  // the old file's text
    std::string text;
    bool keepMode;
    bool hardLink;  // the old file has a second name
    bool heldOpen;  // a reader has the old file open
    bool reused;
  } const cases[] = {
      {"shorter text", longText, "short", false, false, false, true},
      {"longer text", "short", longText, false, false, false, true},
      {"same length", "12345", "abcde", false, false, false, true},
      {"empty text", "old", "", false, false, false, true},
      {"mode kept", "old", "new", true, false, false, true},
      {"second name", "old", "new", false, true, false, false},
      {"held open", "old", "new", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mrv::test::ScratchDir scratch("plat_replacer");
    const std::string path = scratch.Write("out", c.old);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const ino_t old = InodeOf(path);
    if (c.hardLink) {
      ASSERT_EQ(link(path.c_str(), (scratch / "other").c_str()), 0);
    }
    const int reader = c.heldOpen ? open(path.c_str(), O_RDONLY) : -1;
    plat::FileReplacer out(path, {.keepMode = c.keepMode, .reuseOld = true});
    ASSERT_TRUE(out.IsOpen());
    out.Write(c.text);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(mrv::test::ReadFile(path), c.text);
    EXPECT_EQ(InodeOf(path) == old, c.reused);
    EXPECT_EQ(ModeOf(path), c.keepMode ? 0640 : 0666 & ~mask);
    if (c.hardLink) {
      EXPECT_EQ(scratch.Read("other"), c.old);
    }
    if (reader >= 0) {
      char buffer[16] = {};
      EXPECT_EQ(pread(reader, buffer, sizeof buffer, 0), static_cast<ssize_t>(c.old.size()));
      EXPECT_EQ(std::string(buffer), c.old);
      close(reader);
    }
    EXPECT_EQ(Entries(scratch.Path()), c.hardLink ? 2u : 1u);
  }
}

// A reused old file is gone from the name while the new text is written: a write that fails
// (here past the process's file size limit) leaves no file there, never a cut one, and no
// temporary; so does a replacement taken back after writing. One taken back before anything was
// written puts the old file back.
TEST(FileReplacer, ReusedFileFailsWhole) {
  struct Case {
    const char* name;
    size_t written;  // bytes written before the end
    bool commit;     // else abandoned
    bool oldBack;
  } const cases[] = {
      {"write past the size limit", 5000, true, false},
      {"abandoned after writing", 100, false, false},
      {"abandoned before writing", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mrv::test::ScratchDir scratch("plat_replacer");
    const std::string old(3000, 'o');
    const std::string path = scratch.Write("out", old);
    {
      plat::FileReplacer out(path, {.reuseOld = true});
      ASSERT_TRUE(out.IsOpen());
      EXPECT_FALSE(fs::exists(path));
      if (c.commit) {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        out.Write(std::string(c.written, 'n'));
        const bool committed = out.Commit();
        const int error = out.Error();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(committed);
        EXPECT_EQ(error, EFBIG);
      } else {
        out.Write(std::string(c.written, 'n'));
        out.Abandon();
      }
    }
    EXPECT_EQ(fs::exists(path), c.oldBack);
    if (c.oldBack) {
      EXPECT_EQ(mrv::test::ReadFile(path), old);
    }
    EXPECT_EQ(Entries(scratch.Path()), c.oldBack ? 1u : 0u);
  }
}

// A FIFO is written in place: the reader gets the text and the FIFO stays one.
TEST(FileReplacer, FifoWrittenInPlace) {
  mrv::test::ScratchDir scratch("plat_replacer");
  const std::string fifo = scratch / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    char buffer[256];
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
  });
  EXPECT_TRUE(plat::ReplaceFile(fifo, "through the pipe"));
  reader.join();
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(scratch.Path()), 1u);
}

// Device nodes made in the scratch folder (only root may): written in place and left devices; a
// full device's write error is reported.
TEST(FileReplacer, DeviceWrittenInPlace) {
  mrv::test::ScratchDir scratch("plat_replacer");
  const std::string null = scratch / "null", full = scratch / "full";
  if (mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
      mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make device nodes here (not root?)";
  EXPECT_TRUE(plat::ReplaceFile(null, "text"));
  EXPECT_TRUE(plat::WriteFileAtomically(null, "text"));
  errno = 0;
  EXPECT_FALSE(plat::ReplaceFile(full, "text"));
  EXPECT_EQ(errno, ENOSPC);
  for (const std::string& device : {null, full}) {
    plat::FileReplacer out(device, {.reuseOld = true});
    out.Write("text");
    EXPECT_EQ(out.Commit(), device == null);
    EXPECT_EQ(out.Error(), device == null ? 0 : ENOSPC);
  }
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_EQ(Entries(scratch.Path()), 2u);
}

}  // namespace
