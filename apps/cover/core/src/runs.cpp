// Go and Build: the run thread takes the selected tests one by one, each with a probe channel of
// its own; the trace chunks it reads are imported on the main thread. The build thread runs the
// project's build command. Model changes happen on the main thread only: the run thread posts
// them (begin, chunk, end) and waits for a test's end before it starts the next.
#include "cover/runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>

#include "cover/app.h"
#include "cover/helpers.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/test.h"
#include "nubbase/format.h"
#include "platform/process.h"
#include "platform/tempfile.h"

namespace {

constexpr const char16_t* kRunCaption = u"Cvwk";
constexpr const char16_t* kThreadError = u"CreateThread error\n";

// Numbers the named channels this process makes. Create puts the process id and this count in the
// path, so in process 4321 the first ends in cvwk-com4321-1 and the next in cvwk-com4321-2.
std::atomic<unsigned> g_channels{0};

// A chunk of channel text, and the chunk that ends a test's text.
constexpr size_t kChunkSize = 511;
constexpr std::string_view kEndChunk = "#\n";

std::string ErrnoText(int error) { return std::strerror(error); }

SString Wide(const std::string& text) { return SString(nub::FromUtf8(text)); }

// Why the directory cannot be entered; empty when it can.
std::string DirectoryProblem(const std::string& directory) {
  if (directory.empty()) return ErrnoText(ENOENT);
  struct stat st {};
  // stat follows symbolic links, so a link to a directory passes. The order of the checks decides
  // the message: a missing path gives stat's own error, a plain file gives ENOTDIR, and only a
  // directory reaches the X_OK test, which for a directory means the right to enter it.
  if (stat(directory.c_str(), &st) != 0) return ErrnoText(errno);
  if (!S_ISDIR(st.st_mode)) return ErrnoText(ENOTDIR);
  if (access(directory.c_str(), X_OK) != 0) return ErrnoText(errno);
  return std::string();
}

// Local time with a two-digit year, month first: 7 March 2024 at 14:05:09 gives 03/07/24-14:05:09.
SString TestDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%m/%d/%y-%H:%M:%S", &local);
  return Wide(text);
}

}  // namespace

// ---- the channel

bool CProbeChannel::Create(bool named, std::string& error) {
  Close();
  named_ = named;
  if (!named) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      error = ErrnoText(errno);
      return false;
    }
    readFd_ = ends[0];
    writeFd_ = ends[1];
    return true;
  }
  // Our own writer end stays open beside the reader. While it is open, a read waits for text even
  // before the program has opened the path, instead of reporting the end at once. Non-blocking
  // mode is needed only for the opening and is taken off again, since Read has to wait.
  directory_ = plat::MakeTempDirectory(plat::TempDir() + "/cvwk-");
  if (directory_.empty()) {
    error = ErrnoText(errno);
    return false;
  }
  path_ = directory_ + "/cvwk-com" + std::to_string(getpid()) + "-" +
          std::to_string(g_channels.fetch_add(1) + 1);
  // The reader opens first without waiting, so that our writer end opens at once too.
  if (mkfifo(path_.c_str(), 0600) != 0 ||
      (readFd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0 ||
      (writeFd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC)) < 0 ||
      fcntl(readFd_, F_SETFL, fcntl(readFd_, F_GETFL) & ~O_NONBLOCK) != 0) {
    // The text is taken before Close, whose own system calls may change errno.
    error = ErrnoText(errno);
    Close();
    return false;
  }
  return true;
}

// How the started program finds the channel: KVTTMP holds the path of the FIFO, or for a plain
// pipe the number of the writer descriptor (such as 7), and KVTTYP says which of the two it is.
// Valid only after Create and before the writer is closed, since the number is read from writeFd_.
std::vector<std::string> CProbeChannel::Environment() const {
  return {"KVTTMP=" + (named_ ? path_ : std::to_string(writeFd_)),
          std::string("KVTTYP=") + (named_ ? "PIPE_NAMED" : "PIPE_STD"), "LCSAJ="};
}

void CProbeChannel::CloseWriter() {
  if (writeFd_ >= 0) close(writeFd_);
  writeFd_ = -1;
}

// Waits for text and returns what is there, which may be less than size. An interrupted read is
// tried again. Zero stands for both the end of the text and a read error, so a caller's loop ends
// either way.
size_t CProbeChannel::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = read(readFd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

// Can be called at any stage, also twice or after a Create that failed halfway, because each part
// is released only if it is held and is then marked as gone. The FIFO is unlinked before rmdir,
// which removes only an empty directory.
void CProbeChannel::Close() {
  CloseWriter();
  if (readFd_ >= 0) close(readFd_);
  readFd_ = -1;
  if (!path_.empty()) unlink(path_.c_str());
  if (!directory_.empty()) rmdir(directory_.c_str());
  path_.clear();
  directory_.clear();
}

// ---- arguments

std::string UnquoteArgument(std::u16string_view word) {
  std::u16string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == u'\\') {
      size_t n = 0;
      while (i + n < word.size() && word[i + n] == u'\\') ++n;
      // Backslashes are special only right before a quote: each pair gives one, and an odd one
      // left over makes the quote literal. Three and a quote give one backslash and a quote; two
      // and a quote give one backslash, and the quote is dropped as a delimiter.
      if (i + n < word.size() && word[i + n] == u'"') {
        out.append(n / 2, u'\\');
        if (n % 2) out += u'"';
        // After an odd count i rests on the quote already written, and the loop steps past it.
        // After an even count it rests on the last backslash, so that the next turn meets the
        // quote and drops it.
        i += n - (n % 2 ? 0 : 1);
      } else {
        out.append(n, u'\\');
        i += n - 1;
      }
    } else if (word[i] != u'"') {
      out += word[i];
    }
  }
  return nub::ToUtf8(out);
}

std::vector<std::string> SpawnArguments(const char16_t* command, const char16_t* parameters) {
  const std::unique_ptr<char16_t*, ArgumentVectorFree> vector(
      BuildArgumentVector(command, parameters));
  std::vector<std::string> out;
  for (char16_t** word = vector.get(); *word; ++word) out.push_back(UnquoteArgument(*word));
  return out;
}

// ---- commands

bool CCoverApp::IsRunning() const {
  std::lock_guard<std::mutex> lock(traceLock_);
  return running_;
}

bool CCoverApp::IsBuilding() const {
  std::lock_guard<std::mutex> lock(traceLock_);
  return building_;
}

size_t CCoverApp::QueuedChunks() {
  std::lock_guard<std::mutex> lock(traceLock_);
  return chunks_.size();
}

// Every selected object must be runnable: a test that has not run yet (status -1) with a command
// and directory of its own, or a dynamic file, for which the project must have both, because
// NewTest copies them from there.
bool CCoverApp::CanGo() const {
  if (IsRunning() || !project_ || selection_.empty()) return false;
  for (CMvMapObject* object : selection_) {
    if (object->GetKind() == mvkind::kTest) {
      const auto* test = static_cast<const CMvTest*>(object);
      if (test->execStatus != -1 || test->execCmd.empty() || test->workingDirectory.empty())
        return false;
    } else if (object->GetKind() == mvkind::kDynamicFile) {
      if (project_->binary.empty() || project_->workingDirectory.empty()) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool CCoverApp::CanBuild() const {
  return project_ && !IsRunning() && !IsBuilding() && !project_->buildCmd.empty() &&
         !project_->projectDirectory.empty();
}

// Assigning to a std::thread that is still joinable ends the process, hence the join. Callers
// first check, under the lock, that the worker's flag is clear. A worker clears it as its last
// step, after its last call to the main thread, so joining here cannot leave the two waiting for
// each other.
bool CCoverApp::StartThread(std::thread& thread, void (CCoverApp::*routine)()) {
  // The previous worker of this kind has ended its run; its thread is done or nearly.
  if (thread.joinable()) thread.join();
  try {
    thread = std::thread(routine, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CCoverApp::OnGo() {
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    if (running_) return;
    // Set before the thread exists, so that a second Go is turned away at once. If the thread
    // cannot start, the flag has to be cleared here, as no worker will do it.
    running_ = true;
  }
  // The run's copy of the selection, taken here on the main thread.
  runSelection_ = selection_;
  if (!StartThread(runThread_, &CCoverApp::RunTests)) {
    ui_.MessageBox(kThreadError, u"Coverwise", kCoverOk, CoverIcon::kNone);
    std::lock_guard<std::mutex> lock(traceLock_);
    running_ = false;
  }
}

void CCoverApp::OnBuild() {
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    if (running_ || building_ || !project_) return;
    building_ = true;
  }
  // The build thread works from these copies and does not touch the project, which belongs to the
  // main thread.
  buildCommand_ = project_->buildCmd;
  buildArguments_ = SpawnArguments(project_->buildCmd.c_str(), project_->buildArgs.c_str());
  buildDirectory_ = nub::ToUtf8(project_->projectDirectory);
  if (!StartThread(buildThread_, &CCoverApp::BuildProject)) {
    ui_.MessageBox(kThreadError, u"Coverwise", kCoverOk, CoverIcon::kNone);
    std::lock_guard<std::mutex> lock(traceLock_);
    building_ = false;
  }
}

void CCoverApp::JoinWorkers() {
  if (runThread_.joinable()) runThread_.join();
  if (buildThread_.joinable()) buildThread_.join();
}

void CCoverApp::ReportError(const SString& first, const SString& second) {
  CoverBroadcast report;
  report.kind = kBroadcastError;
  report.text = InsertArguments(LoadCoverText(kTextRunError), {first, second});
  report.display = 1;
  // The report lives on this thread's stack and is captured by reference. That relies on
  // SendToMain returning only after the call has run; PostToMain would not do here.
  ui_.SendToMain([this, &report] { ui_.Broadcast(report); });
}

// ---- the run thread

void CCoverApp::RunTests() {
  const std::vector<CMvMapObject*> selection = runSelection_;
  size_t position = 0;
  for (;;) {
    // Where this pass begins. The search below may move position over several objects, and if it
    // finds no test, the object at start decides what happens next.
    const size_t start = position;
    CMvTest* test = nullptr;
    while (!test && position < selection.size()) {
      CMvMapObject* object = selection[position++];
      if (object->GetKind() == mvkind::kTest) {
        test = static_cast<CMvTest*>(object);
      } else if (object->GetKind() == mvkind::kDynamicFile) {
        auto* file = static_cast<CMvDynamicFile*>(object);
        for (MvPosition p = file->GetFirstTestPosition(); p && !test;) {
          CMvTest* candidate = file->GetNextTest(p);
          if (candidate->execStatus == -1) test = candidate;
        }
      }
    }
    if (!test) {
      // Reached when nothing from start onward holds a test with status -1. A dynamic file at
      // start then gets a new test. With two such files selected, the first pass makes a test for
      // file 0 and goes on from 1, the second makes one for file 1, and the third finds start at 2
      // and ends the run.
      if (start >= selection.size() || selection[start]->GetKind() != mvkind::kDynamicFile) break;
      auto* file = static_cast<CMvDynamicFile*>(selection[start]);
      // The windows learn of the test as of one made by the New Test command.
      ui_.SendToMain([this, file, &test] {
        test = NewTest(file);
        if (test) ui_.TestAdded(test);
      });
      position = start + 1;
    }
    // A true result from RunOneTest stops the whole run, not just this test.
    if (!test || test->execStatus != -1 || RunOneTest(test)) break;
  }
  std::lock_guard<std::mutex> lock(traceLock_);
  running_ = false;
}

// Runs one test from channel to end report. Returns true when the run should stop: the channel
// could not be made, or the user declined to go on without the working directory. A program that
// fails to start returns false, and the next test gets its turn.
bool CCoverApp::RunOneTest(CMvTest* test) {
  const bool named = ntFlag_ && test->mode;
  CProbeChannel channel;
  std::string error;
  bool made = false;
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    made = channel.Create(named, error);
  }
  if (!made) {
    if (named) ReportError(test->name, Wide(error));
    return true;
  }
  plat::SpawnOptions options;
  options.extraEnv = channel.Environment();
  const std::string directory = nub::ToUtf8(test->workingDirectory);
  if (const std::string problem = DirectoryProblem(directory); !problem.empty()) {
    int answer = kCoverIdNo;
    const SString question =
        InsertArguments(LoadCoverText(kTextTestAnyway), {test->workingDirectory, Wide(problem)});
    ui_.SendToMain([this, &answer, &question] {
      answer = ui_.MessageBox(question, kRunCaption, kCoverYesNo, CoverIcon::kQuestion);
    });
    if (answer != kCoverIdYes) return true;
  } else {
    options.workingDirectory = directory;
  }
  const std::vector<std::string> argv =
      SpawnArguments(test->execCmd.c_str(), test->execParam.c_str());
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    // Must be cleared before the end of this test is posted. The value left by the previous test
    // would let WaitTestEnded return too early.
    testEnded_ = false;
  }

  // Stays -1 when a named-channel program cannot start, so the test still counts as not run.
  int status = -1;
  plat::Process program;
  std::thread starter;
  if (named) {
    // The starter runs the program and waits for it; when the program cannot start it reports
    // that, and in both cases it closes our writer end, so that reading ends.
    try {
      starter = std::thread([this, &program, &argv, &options, &status, &channel] {
        if (program.Start(argv, plat::Process::kNone, options))
          status = program.Wait().Code();
        else
          ReportError(Wide(argv.front()), Wide(program.Error()));
        channel.CloseWriter();
      });
    } catch (const std::system_error& failure) {
      ReportError(test->name, Wide(failure.what()));
      return false;
    }
  } else {
    // The pipe was made close-on-exec, so the descriptor the program writes to has to be named
    // here to survive the start.
    options.keepDescriptors = {channel.ChildDescriptor()};
    if (!program.Start(argv, plat::Process::kNone, options)) {
      // Nothing has been posted for this test, so no end would arrive; returning here avoids a
      // wait in WaitTestEnded that could not finish.
      channel.Close();
      ReportError(test->name, Wide(program.Error()));
      return false;
    }
  }
  ui_.PostToMain([this, test] { BeginTestRun(test); });
  // The program holds its own copy by now. With ours still open, Read would never see the end of
  // the pipe.
  if (!named) channel.CloseWriter();

  char buffer[kChunkSize + 1];
  for (;;) {
    const size_t n = channel.Read(buffer, kChunkSize);
    bool post = true;
    {
      std::lock_guard<std::mutex> lock(traceLock_);
      // Probes write a record at a time: while the main thread is busy, the text joins the last
      // chunk it has not taken yet, up to a chunk's size, under that chunk's call; the end
      // chunk stays apart.
      if (n && !chunks_.empty() && chunks_.back() != kEndChunk &&
          chunks_.back().size() + n <= kChunkSize) {
        chunks_.back().append(buffer, n);
        post = false;
      } else {
        chunks_.push_back(n ? std::string(buffer, n) : std::string(kEndChunk));
      }
    }
    // One call for each queue entry, as OnTraceData takes one entry per call. With 200 bytes
    // waiting, 300 more join them without a new call; with 400 waiting, 200 more would pass 511
    // and get an entry and a call of their own.
    if (post) ui_.PostToMain([this] { OnTraceData(); });
    if (n == 0) break;
  }
  if (named)
    starter.join();
  else
    status = program.Wait().Code();
  // Posted after the last chunk's call, so that the totals are refreshed once all text has been
  // imported. The status is copied, and the join or wait above has settled it.
  ui_.PostToMain([this, test, status] {
    test->execStatus = status;
    OnTraceEnd();
  });
  channel.Close();
  WaitTestEnded();
  return false;
}

void CCoverApp::WaitTestEnded() {
  std::unique_lock<std::mutex> lock(traceLock_);
  // The condition is checked before sleeping, so an end signalled before this thread gets here is
  // not missed.
  testEndedSignal_.wait(lock, [this] { return testEnded_; });
}

// ---- the build thread

void CCoverApp::BuildProject() {
  plat::SpawnOptions options;
  if (const std::string problem = DirectoryProblem(buildDirectory_); !problem.empty()) {
    const SString text =
        InsertArguments(LoadCoverText(kTextBuildDirectory), {Wide(buildDirectory_), Wide(problem)});
    ui_.SendToMain(
        [this, &text] { ui_.MessageBox(text, kRunCaption, kCoverOk, CoverIcon::kQuestion); });
  } else {
    options.workingDirectory = buildDirectory_;
  }
  plat::Process process;
  if (process.Start(buildArguments_, plat::Process::kNone, options))
    process.Wait();
  else
    ReportError(buildCommand_, Wide(process.Error()));
  std::lock_guard<std::mutex> lock(traceLock_);
  building_ = false;
}

// ---- the main thread's halves

void CCoverApp::BeginTestRun(CMvTest* test) {
  test->execDate = TestDate();
  // Marks the running test until EndTestRun clears it; RefreshProjectCoverage reads it to tell
  // whether a test is under way.
  target_.test = test;
  if (importer_) importer_->BeginTest();
  test->BeforeProcessTraces();
  tracesSeen_ = true;
}

void CCoverApp::OnTraceData() {
  std::string chunk;
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    if (chunks_.empty()) return;
    chunk = std::move(chunks_.front());
    chunks_.pop_front();
  }
  // Parsed outside the lock, so the run thread can go on queuing meanwhile. The end chunk goes to
  // the reader too, but brings no redraw.
  if (reader_) reader_->ReadTraceStream(chunk);
  if (chunk != kEndChunk) ui_.RefreshSpyBars();
}

void CCoverApp::RefreshProjectCoverage() {
  if (project_) project_->RefreshCoverage();
  if (!target_.test) target_.spyTotals = 1;
}

void CCoverApp::OnTraceEnd() {
  RefreshProjectCoverage();
  CoverBroadcast refresh;
  refresh.kind = kBroadcastRefresh;
  refresh.objects = selection_;
  ui_.Broadcast(refresh);
  EndTestRun();
}

// Ends the test on the model's side. The flag is set and signalled last, because the run thread
// may start the next test as soon as it sees it.
void CCoverApp::EndTestRun() {
  if (target_.test && target_.test->GetDynamicFile()) target_.test->GetDynamicFile()->SetModified();
  target_.test = nullptr;
  target_.spyTotals = 1;
  ui_.RefreshSpyBars();
  {
    std::lock_guard<std::mutex> lock(traceLock_);
    testEnded_ = true;
  }
  testEndedSignal_.notify_all();
}

// Makes a test from the project's defaults and links it to the file. RunTests runs the result only
// if its execStatus is -1, and ends the run when null comes back for want of a project or file.
CMvTest* CCoverApp::NewTest(CMvDynamicFile* file) {
  if (!project_ || !file) return nullptr;
  auto* test =
      new CMvTest(project_->GetTestName(SString(u"TEST_#")).c_str(), u"", defaultNamedPipe_, u"",
                  project_->binary.c_str(), defaultParameters_.c_str(), -1);
  test->workingDirectory = project_->workingDirectory;
  file->LinkTest(test);
  file->SetModified();
  return test;
}
