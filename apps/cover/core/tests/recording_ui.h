// The application core's windows as tests see them: every call logged as one line, message
// boxes answered from a script (OK when it runs out), and a main-thread queue that the test's
// own thread runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cover/app.h"
#include "cover/cover_ui.h"
#include "nubbase/format.h"

namespace mrv::test {

// Stands in for the application's windows by turning calls into text lines and canned answers, so
// a test can compare what the core asked for. Worker threads hand work over through PostToMain or
// SendToMain, and it runs only while the test's thread is inside Pump. One mutex guards both the
// queue and the log; the public answers, messages and flags are not under it. A test sets the
// answers and flags first, starts the work, pumps, then reads the log.
class RecordingUi : public CoverUi {
 public:
  bool InitializeOle() override {
    Log("ole");
    return oleWorks;
  }
  void AddTemplate(const CoverTemplate& row) override {
    Log("template " + std::to_string(row.resource) + (row.registered ? " registered" : " held"));
  }
  bool CreateMainFrame(uint32_t resource) override {
    Log("frame " + std::to_string(resource));
    return frameWorks;
  }
  void ShowMainFrame() override { Log("show"); }
  int MessageBox(const SString& text, const SString& caption, int buttons,
                 CoverIcon icon) override {
    Log("box " + nub::ToUtf8(caption) + " " + std::to_string(buttons) + " " +
        std::to_string(static_cast<int>(icon)) + " " + nub::ToUtf8(text));
    // Each box uses up one answer: with answers {2, 6} the first box returns 2, the second 6 and a
    // third kCoverIdOk.
    if (answers.empty()) return kCoverIdOk;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Leaves no log line, so a comparison of the whole log need not expect it.
  void SetWaitCursor(bool) override {}
  void ClearMessages() override {
    Log("clear messages");
    messages.clear();
  }
  // Message lines are kept apart from the log, and ClearMessages discards those gathered so far.
  void AddMessage(const SString& line) override { messages.push_back(nub::ToUtf8(line)); }
  void Broadcast(const CoverBroadcast& message) override {
    Log("broadcast " + std::to_string(message.kind) +
        (message.text.empty() ? "" : " " + nub::ToUtf8(message.text)));
  }
  void RefreshSpyBars() override { Log("spy"); }
  bool SaveModifiedDocuments() override {
    Log("save documents");
    return saveWorks;
  }
  bool SaveDynamicFiles() override {
    Log("save dynamic files");
    return true;
  }
  bool SaveProject(bool) override { return true; }
  void CloseAllDocuments() override { Log("close documents"); }
  void OpenDynamicFile(const std::string& path) override { Log("open dyn " + path); }
  void OpenTraceFile(const std::string& path) override { Log("open trc " + path); }
  void ShowSource(const SString& path, bool show) override {
    Log("source " + nub::ToUtf8(path) + (show ? " shown" : " toggled"));
  }
  void ShowDecisions(bool show) override { Log(show ? "decisions shown" : "decisions toggled"); }
  void* FindObjectView(CMvMapObject*, int) override { return nullptr; }
  void ShowAddress(const std::string&, const std::string&) override {}
  void CloseObjectDocuments(uint32_t, CMvMapObject*) override {}
  void TestAdded(CMvTest*) override { Log("test added"); }

  void PostToMain(std::function<void()> call) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    ready_.notify_all();
  }
  void SendToMain(std::function<void()> call) override {
    // On the main thread the call runs at once: queued, it would wait for a Pump that this same
    // thread is keeping from running.
    if (std::this_thread::get_id() == main_) return call();
    std::promise<void> done;
    PostToMain([&] {
      call();
      done.set_value();
    });
    // Blocks until Pump has run the call, which also keeps the locals captured by reference alive.
    // Without a pumping thread this never returns.
    done.get_future().wait();
  }

  // Runs the main thread's calls until the run and the build have ended and none is left.
  void Pump(CCoverApp& app) {
    for (;;) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The 5 ms limit makes the loop look at the worker flags again even when nothing is
        // posted.
        ready_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !calls_.empty(); });
        if (calls_.empty()) {
          lock.unlock();
          // Every call of a worker is queued before it clears its flag.
          if (app.IsRunning() || app.IsBuilding()) continue;
          lock.lock();
          // A worker may have posted between the first look at the queue and the reading of its
          // flag, so the queue is checked once more before leaving.
          if (calls_.empty()) break;
        }
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      // Runs with the mutex released, since the call may itself log or post, and the mutex is not
      // recursive.
      call();
    }
    app.JoinWorkers();
  }

  // The log's lines that begin with prefix.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    // Matches at the line's start only, and by characters: "broadcast 1" also finds "broadcast
    // 12".
    for (const std::string& line : log_)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<std::string> Log() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  void ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
  }

  // Results of InitializeOle, CreateMainFrame and SaveModifiedDocuments; set to false, the call is
  // still logged but reports failure.
  bool oleWorks = true;
  bool frameWorks = true;
  bool saveWorks = true;
  std::deque<int> answers;
  std::vector<std::string> messages;

 private:
  void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(line);
  }

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> calls_;
  std::vector<std::string> log_;
  // The constructing thread counts as the main one, so build the object on the thread that will
  // call Pump.
  const std::thread::id main_ = std::this_thread::get_id();
};

}  // namespace mrv::test
