/*
 * Starts real child programs, such as sh, cat and tr, and checks what plat::RunProcess and
 * plat::Process report about them. RunProcess starts a command and waits for it in one call.
 * Process is driven step by step: Start with flags for the wanted pipes, write and close standard
 * input, read the output to its end, then Wait for the status. The order matters: a child that
 * reads all its input cannot end while that pipe is open, and Wait closes the pipes. The named
 * programs must be found on the PATH.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "platform/path.h"

namespace {

namespace fs = std::filesystem;

using mrv::test::ReadFile;

// gtest makes a new object of this class for each test, so the tests do not share a scratch
// folder.
class ProcessTest : public ::testing::Test {
 protected:
  mrv::test::ScratchDir scratch_{"mrv_process"};
  // Members are initialized in the order they are declared, so this one must stay below scratch_.
  std::string dir_ = scratch_.Path().string();
};

// The child programs are fixed scripts of the tests; no outside text reaches a shell.
TEST_F(ProcessTest, ExitStatus) {
  struct {
    std::vector<std::string> argv;
    bool started, ok;
    // exitCode is -1 when a signal ended the child, and signal is 0 when it exited by itself. Code
    // folds both into one number as a shell does: 42 for exit 42, 128 + 15 = 143 for SIGTERM, and
    // 127 when the program could not be started.
    int exitCode, signal, code;
  } cases[] = {
      {{"true"}, true, true, 0, 0, 0},
      {{"false"}, true, false, 1, 0, 1},
      {{"sh", "-c", "exit 42"}, true, false, 42, 0, 42},
      {{"sh", "-c", "kill -TERM $$"}, true, false, -1, SIGTERM, 128 + SIGTERM},
      {{"sh", "-c", "kill -KILL $$"}, true, false, -1, SIGKILL, 128 + SIGKILL},
      {{"mrv-no-such-program"}, false, false, -1, 0, 127},
      {{"/no/such/dir/program"}, false, false, -1, 0, 127},
      {{"/tmp"}, false, false, -1, 0, 127},  // a directory is not a program
  };
  for (const auto& c : cases) {
    plat::ProcessStatus st = plat::RunProcess(c.argv);
    SCOPED_TRACE(c.argv.back());
    EXPECT_EQ(st.started, c.started);
    EXPECT_EQ(st.Ok(), c.ok);
    EXPECT_EQ(st.exitCode, c.exitCode);
    EXPECT_EQ(st.signal, c.signal);
    EXPECT_EQ(st.Code(), c.code);
    // The error text belongs to a failed start alone: a child that ran and returned 42 leaves it
    // empty.
    EXPECT_EQ(st.error.empty(), c.started) << st.error;
  }
}

TEST_F(ProcessTest, StartErrorsAreClear) {
  // An empty command names no program and must come back as a failed start.
  EXPECT_FALSE(plat::RunProcess({}).started);
  plat::ProcessStatus st = plat::RunProcess({"mrv-no-such-program"});
  EXPECT_NE(st.error.find("mrv-no-such-program"), std::string::npos) << st.error;
  plat::SpawnOptions opts;
  // The program itself exists here, so the message has to name the directory, the part that was
  // wrong.
  opts.workingDirectory = dir_ + "/missing";
  st = plat::RunProcess({"true"}, opts);
  EXPECT_FALSE(st.started);
  EXPECT_NE(st.error.find("missing"), std::string::npos) << st.error;
  plat::SpawnOptions in_missing;
  in_missing.stdinFile = dir_ + "/no-input";
  st = plat::RunProcess({"cat"}, in_missing);
  EXPECT_FALSE(st.started);
  EXPECT_NE(st.error.find("no-input"), std::string::npos) << st.error;
}

TEST_F(ProcessTest, ArgumentsReachTheChildUnchanged) {
  // One argument with blanks, ';', quotes and '$' names one file; nothing else runs.
  const std::string name = "a b;touch pwned $(touch pwned2) 'q' \"d\" `x`";
  plat::SpawnOptions opts;
  opts.workingDirectory = dir_;
  plat::ProcessStatus st = plat::RunProcess({"touch", name}, opts);
  ASSERT_TRUE(st.Ok()) << st.error;
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(dir_)) made.push_back(e.path().filename());
  // Had a shell read the argument, pwned or pwned2 would lie in the folder as well.
  EXPECT_EQ(made, std::vector<std::string>{name});

  plat::Process p;
  // printf repeats its format for each argument, so a bar marks the end of each one. The leading
  // bar is the empty argument, and the star arrives without being expanded to file names.
  ASSERT_TRUE(p.Start({"printf", "%s|", "", "two words", "*", "a\\b"}, plat::Process::kStdout));
  EXPECT_EQ(p.ReadStdout(), "|two words|*|a\\b|");
  EXPECT_TRUE(p.Wait().Ok());
}

TEST_F(ProcessTest, StdoutPipe) {
  plat::Process p;
  ASSERT_TRUE(p.Start({"printf", "line1\\nline2\\n"}, plat::Process::kStdout)) << p.Error();
  EXPECT_EQ(p.StdinFd(), -1);
  ASSERT_GE(p.StdoutFd(), 0);
  FILE* f = p.StdoutStream();
  ASSERT_NE(f, nullptr);
  char line[64];
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "line1\n");
  ASSERT_NE(fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "line2\n");
  // Both lines are used up, so this call waits until the child's end of the pipe is closed and
  // then reports the end of the file.
  EXPECT_EQ(fgets(line, sizeof line, f), nullptr);
  plat::ProcessStatus st = p.Wait();
  EXPECT_TRUE(st.Ok());
  EXPECT_EQ(p.StdoutFd(), -1);
  EXPECT_EQ(p.Wait().exitCode, 0);  // a second Wait gives the same status
}

// Standard error has a pipe of its own; TryWait answers nothing while the child runs, its status
// once it has ended.
TEST_F(ProcessTest, StderrPipeAndTryWait) {
  plat::Process p;
  // The child blocks in read until it gets a line, so the first TryWait is sure to find it
  // running.
  ASSERT_TRUE(p.Start({"sh", "-c", "read x; echo out; echo err >&2; exit 3"},
                      plat::Process::kStdin | plat::Process::kStdout | plat::Process::kStderr));
  ASSERT_GE(p.StderrFd(), 0);
  EXPECT_FALSE(p.TryWait().has_value());
  ASSERT_TRUE(p.WriteStdin("go\n"));
  p.CloseStdin();
  EXPECT_EQ(p.ReadStdout(), "out\n");
  std::string err;
  char buffer[64];
  ssize_t n;
  while ((n = read(p.StderrFd(), buffer, sizeof buffer)) > 0)
    err.append(buffer, static_cast<size_t>(n));
  EXPECT_EQ(err, "err\n");
  std::optional<plat::ProcessStatus> status;
  // Closed pipes do not prove that the child has already ended, so a single try could come too
  // early. This asks up to 500 times, 10 ms apart, about five seconds in all.
  for (int i = 0; i < 500 && !status; ++i) {
    status = p.TryWait();
    if (!status) usleep(10000);
  }
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->exitCode, 3);
  // TryWait has already reaped the child, so Wait must answer from the status that was kept.
  EXPECT_EQ(p.Wait().exitCode, 3);
}

// Standard error in a pipe of its own, apart from standard output; a redirection file for it
// is left alone.
TEST_F(ProcessTest, StderrPipe) {
  plat::Process p;
  plat::SpawnOptions options;
  options.stderrFile = dir_ + "/unused";
  ASSERT_TRUE(p.Start({"sh", "-c", "echo out; echo err >&2; exit 4"},
                      plat::Process::kStdout | plat::Process::kStderr, options))
      << p.Error();
  ASSERT_GE(p.StderrFd(), 0);
  // Standard error is read to its end before standard output is touched. That works because the
  // few bytes of output fit in the other pipe; a child that filled it would block and never close
  // this one.
  std::string err;
  char buf[64];
  for (ssize_t n; (n = read(p.StderrFd(), buf, sizeof buf)) > 0;) err.append(buf, n);
  EXPECT_EQ(err, "err\n");
  EXPECT_EQ(p.ReadStdout(), "out\n");
  EXPECT_EQ(p.Wait().exitCode, 4);
  EXPECT_EQ(p.StderrFd(), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/unused"));
}

TEST_F(ProcessTest, StdinAndStdoutPipes) {
  plat::Process p;
  ASSERT_TRUE(p.Start({"tr", "a-z", "A-Z"}, plat::Process::kStdin | plat::Process::kStdout));
  ASSERT_GE(p.StdinFd(), 0);
  EXPECT_TRUE(p.WriteStdin("hello, child\n"));
  // tr sees the end of its input only when our end is closed; without this step ReadStdout would
  // wait forever.
  p.CloseStdin();
  EXPECT_EQ(p.StdinFd(), -1);
  EXPECT_EQ(p.ReadStdout(), "HELLO, CHILD\n");
  EXPECT_TRUE(p.Wait().Ok());
}

TEST_F(ProcessTest, StdinPipeToFileAndLargeData) {
  plat::SpawnOptions opts;
  opts.stdoutFile = dir_ + "/out.txt";
  plat::Process p;
  ASSERT_TRUE(p.Start({"cat"}, plat::Process::kStdin, opts));
  std::string big(1 << 20, 'x');  // more than a pipe holds
  // The write must carry on as cat drains the pipe, and the file size below shows that no part was
  // lost.
  EXPECT_TRUE(p.WriteStdin(big));
  // The input pipe is still open here. Wait has to close it first, or cat would go on reading and
  // never end.
  EXPECT_TRUE(p.Wait().Ok());
  EXPECT_EQ(fs::file_size(opts.stdoutFile.value()), big.size());
}

TEST_F(ProcessTest, WritingToAChildThatLeftFailsWithoutSignal) {
  plat::Process p;
  ASSERT_TRUE(p.Start({"true"}, plat::Process::kStdin));
  // Once the child has gone the pipe has no reader: the write must fail, not kill us.
  std::string big(1 << 20, 'y');
  // The pipe may take the first part while the child still exists, but a megabyte does not fit, so
  // the write is bound to meet the missing reader.
  EXPECT_FALSE(p.WriteStdin(big));
  EXPECT_TRUE(p.Wait().Ok());
  EXPECT_FALSE(p.WriteStdin("late"));  // pipe closed by Wait
}

TEST_F(ProcessTest, Redirections) {
  std::string in = dir_ + "/in.txt", out = dir_ + "/out.txt", err = dir_ + "/err.txt";
  std::ofstream(in) << "from a file\n";
  // This is longer than the new output, so a file opened without being cut would still show the
  // old tail.
  std::ofstream(out) << "old content that must go away entirely\n";
  const std::vector<std::string> script = {"sh", "-c", "cat; echo to-err >&2"};
  struct {
    bool err_file;
    bool merge;
    std::string want_out, want_err;
  } cases[] = {
      {true, false, "from a file\n", "to-err\n"},
      {false, true, "from a file\nto-err\n", ""},
  };
  for (const auto& c : cases) {
    // The first case leaves this file behind; it must go so that the second can show that merging
    // creates none.
    fs::remove(err);
    plat::SpawnOptions opts;
    opts.stdinFile = in;
    opts.stdoutFile = out;
    if (c.err_file) opts.stderrFile = err;
    opts.stderrToStdout = c.merge;
    plat::ProcessStatus st = plat::RunProcess(script, opts);
    ASSERT_TRUE(st.Ok()) << st.error;
    EXPECT_EQ(ReadFile(out), c.want_out);
    ASSERT_EQ(fs::exists(err), c.err_file);
    if (c.err_file) {
      EXPECT_EQ(ReadFile(err), c.want_err);
    }
  }
  // Standard error merged into a stdout pipe.
  plat::SpawnOptions merge;
  merge.stderrToStdout = true;
  plat::Process p;
  ASSERT_TRUE(p.Start({"sh", "-c", "echo out; echo err >&2"}, plat::Process::kStdout, merge));
  // Both streams share one pipe, so the text arrives in the order in which the child wrote it.
  EXPECT_EQ(p.ReadStdout(), "out\nerr\n");
  EXPECT_TRUE(p.Wait().Ok());
  // A pipe wins over a file named for the same stream, and that file is not touched.
  plat::SpawnOptions both;
  both.stdoutFile = out;
  std::string before = ReadFile(out);
  plat::Process q;
  ASSERT_TRUE(q.Start({"echo", "piped"}, plat::Process::kStdout, both));
  EXPECT_EQ(q.ReadStdout(), "piped\n");
  EXPECT_TRUE(q.Wait().Ok());
  EXPECT_EQ(ReadFile(out), before);
}

TEST_F(ProcessTest, WorkingDirectoryAndEnvironment) {
  fs::create_directories(dir_ + "/sub dir");
  plat::SpawnOptions opts;
  opts.workingDirectory = dir_ + "/sub dir";
  // The entries are laid over the inherited environment: HOME is replaced, while PATH, not named
  // here, reaches the child as it is.
  opts.extraEnv = {"MRV_TEST_A=first value", "HOME=/replaced", "MRV_TEST_EMPTY="};
  plat::Process p;
  // The form with -unset prints unset only for a variable that does not exist, so the blank third
  // field proves that an empty value is still passed on.
  ASSERT_TRUE(p.Start({"sh", "-c", "pwd; echo \"$MRV_TEST_A|$HOME|${MRV_TEST_EMPTY-unset}|$PATH\""},
                      plat::Process::kStdout, opts));
  std::string out = p.ReadStdout();
  EXPECT_TRUE(p.Wait().Ok());
  const char* path = getenv("PATH");
  // The shell prints its directory with links resolved, so the expected path is made canonical
  // too.
  EXPECT_EQ(out, fs::canonical(dir_ + "/sub dir").string() + "\nfirst value|/replaced||" +
                     (path ? path : "") + "\n");
  // The environment of this process is untouched.
  EXPECT_EQ(getenv("MRV_TEST_A"), nullptr);
}

TEST_F(ProcessTest, AKeptDescriptorIsOpenInThatChildAlone) {
  int ends[2];
  // With O_CLOEXEC both ends close when a child program starts, so a child has one only if
  // keepDescriptors names it.
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const std::string number = std::to_string(ends[1]);
  // The child writes through the kept end; a second child, not asked to keep it, finds it closed.
  const std::string script = "echo kept >&" + number + " && echo yes || echo no";
  plat::SpawnOptions keep;
  keep.keepDescriptors = {ends[1]};
  plat::Process first;
  ASSERT_TRUE(first.Start({"sh", "-c", script}, plat::Process::kStdout, keep));
  EXPECT_EQ(first.ReadStdout(), "yes\n");
  EXPECT_TRUE(first.Wait().Ok());
  plat::Process second;
  // The added exec hides the shell's complaint about the closed descriptor.
  ASSERT_TRUE(second.Start({"sh", "-c", "exec 2>/dev/null; " + script}, plat::Process::kStdout));
  EXPECT_EQ(second.ReadStdout(), "no\n");
  second.Wait();
  // Our end keeps its flag.
  EXPECT_NE(fcntl(ends[1], F_GETFD) & FD_CLOEXEC, 0);
  // Closed before the read, so that an empty pipe would give 0 at once instead of blocking the
  // test.
  close(ends[1]);
  char text[16] = {};
  // Five bytes are the word kept and its newline, written once: the second child added nothing.
  EXPECT_EQ(read(ends[0], text, sizeof text), 5);
  EXPECT_STREQ(text, "kept\n");
  close(ends[0]);
}

TEST_F(ProcessTest, RelativeProgramIsFoundFromOurDirectoryNotTheChilds) {
  std::string script = dir_ + "/tool.sh";
  std::ofstream(script) << "#!/bin/sh\nexit 7\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(dir_ + "/elsewhere");
  std::string cwd = fs::current_path();
  // The current directory belongs to the whole process. No ASSERT may stand between here and the
  // change back, as it would return early and leave later tests in this folder.
  fs::current_path(dir_);
  plat::SpawnOptions opts;
  // This is relative too and is resolved from our directory. The script is not in it, so looking
  // up ./tool.sh after the change of directory would fail.
  opts.workingDirectory = "elsewhere";
  plat::ProcessStatus st = plat::RunProcess({"./tool.sh"}, opts);
  fs::current_path(cwd);
  EXPECT_TRUE(st.started) << st.error;
  EXPECT_EQ(st.Code(), 7);
}

TEST_F(ProcessTest, ChildStartsWithDefaultSignals) {
  // Even when we ignore SIGTERM, the child gets the default action.
  struct sigaction ign = {}, old = {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ign, &old);
  // An ignored signal stays ignored across exec, so without a reset the kill would do nothing and
  // the child would exit with 3.
  plat::ProcessStatus st = plat::RunProcess({"sh", "-c", "kill -TERM $$; exit 3"});
  sigaction(SIGTERM, &old, nullptr);
  EXPECT_EQ(st.signal, SIGTERM);
  EXPECT_FALSE(st.Ok());
}

TEST_F(ProcessTest, KillEndsAChild) {
  plat::Process p;
  // The sleep outlasts the test, so only the signal can end the child early; Code then gives 128 +
  // 9 = 137.
  ASSERT_TRUE(p.Start({"sleep", "30"}, plat::Process::kNone));
  EXPECT_TRUE(p.Kill(SIGKILL));
  plat::ProcessStatus st = p.Wait();
  EXPECT_FALSE(st.Ok());
  EXPECT_EQ(st.Code(), 128 + SIGKILL);
  // Once reaped, the process id may be given to another process, so Kill must refuse instead of
  // sending the signal.
  EXPECT_FALSE(p.Kill(SIGKILL));  // already reaped
}

TEST_F(ProcessTest, DestructorWaitsAndProcessIsReusable) {
  plat::Process p;
  EXPECT_FALSE(p.Wait().started);  // nothing started
  ASSERT_TRUE(p.Start({"true"}, plat::Process::kNone));
  // The child may well have ended by now. What counts is that nobody has waited for it, as one
  // object holds one child at a time.
  EXPECT_FALSE(p.Start({"true"}, plat::Process::kNone));  // still running (not waited)
  EXPECT_TRUE(p.Wait().Ok());
  ASSERT_TRUE(p.Start({"false"}, plat::Process::kStdout));
  EXPECT_EQ(p.Wait().exitCode, 1);
  {
    // Nothing reads the output or calls Wait here, so both are left to the destructor.
    plat::Process scoped;
    ASSERT_TRUE(scoped.Start({"sh", "-c", "echo unread"}, plat::Process::kStdout));
  }  // closes its pipe and reaps the child
}

}  // namespace
