/*
 * Drives a workbench through its public calls and compares the text it dumps, the events it queues
 * and the numbers it returns. Tests that need an extension build a Bench, which loads a fixture
 * library named by an environment variable; others use a bare CWorkbench. Project tests write
 * demo.wkp into a scratch directory and look models up by path. The scenario tests run the same
 * workbench from a script through CScenarioPlayer and check its transcript. Events collect from
 * construction on until TakeEvents fetches them, so when a test takes them matters.
 */
#include "benchhost/workbench.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <QImage>

#include <cstdlib>
#include <sstream>
#include <string>

#include "benchhost/scenario.h"
#include "hostcommon/cmdserver.h"
#include "mrv_test/support.h"
#include "nubbase/format.h"

namespace {

// Constructing a std::string from a null pointer is undefined, so an unset variable becomes "".
// Callers therefore can't tell unset from empty.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Searching resumes behind the inserted text, so a replacement that contains from is not replaced
// again. With from "/s" and to "$SRC", "/s/a /s/b" becomes "$SRC/a $SRC/b". from must not be
// empty: it would match at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A project over the sample sources, with a quality model and the file that asks.
std::string WriteProject(const mrv::test::ScratchDir& dir) {
  // A fileref's second number names the folder it hangs under: 3, 4 and 5 refer to folder 2, so
  // main.c is found as demo.wkp/sources/main.c, and 7 refers to folder 6, giving
  // demo.wkp/scripts/run.sh. Tests depend on these paths, so moving an entry changes what
  // FindModel and the scenarios find.
  const std::string src = std::string(MRV_SOURCE_DIR) + "/examples/";
  std::string text = "MORVANE PROJECT FILE 1\nproject \"" + (dir / "demo.wkp") + "\"\n";
  text += "folder 2 0 0 \"sources\" \"\"\n";
  text += "fileref 3 2 0 0 \"" + src + "main.c\" \"\"\n";
  text += "fileref 4 2 0 0 \"" + src + "shapes.c\" \"\"\n";
  text += "fileref 5 2 0 0 \"" + src + "shapes.h\" \"\"\n";
  text += "folder 6 0 0 \"scripts\" \"\"\n";
  text += "fileref 7 6 0 0 \"" + src + "run.sh\" \"\"\n";
  text += "fileref 8 0 0 0 \"" + (dir / "model.ref") + "\" \"\"\n";
  text += "fileref 9 0 0 0 \"" + (dir / "ask.c") + "\" \"\"\n";
  return dir.Write("demo.wkp", text);
}

// A workbench with the fixture extension already loaded. The check is an EXPECT because gtest's
// ASSERT macros return from the function and can't be used in a constructor; a test therefore runs
// on after a failed load, with the loader's error reported first.
struct Bench {
  benchhost::CWorkbench bench{MRV_INSTALL_DIR};
  Bench() {
    std::string error;
    const bool loaded = bench.LoadExtension(Env("BENCHHOST_FIXTURE"), error);
    EXPECT_TRUE(loaded) << error;
  }
};

// The fixture's output lines serve as the record of calls: Count searches the whole dump, so a
// second initialisation of the worker or of a server would raise a count from 1 to 2.
TEST(Extensions, WorkerAndEachServerAreAskedForAndInitialisedOnce) {
  Bench b;
  const std::string output = b.bench.Dump("output");
  EXPECT_EQ(Count(output, "worker init"), 1) << output;
  EXPECT_EQ(Count(output, "server wkp init"), 1) << output;
  EXPECT_EQ(Count(output, "server ref init"), 1) << output;
  EXPECT_EQ(Count(output, "init 2"), 0) << output;
  const std::vector<std::string> events = b.bench.TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.front().find("worker FIXTURE, 2 data server(s)"), std::string::npos)
      << events.front();
  EXPECT_NE(b.bench.Dump("components").find("FIXTURE IDLE"), std::string::npos);
}

// Two ways to fail: a library that opens but lacks the entry point, where the text is the dynamic
// linker's own, and a path that can't be opened, where the error has to name the file. Neither may
// leave an extension counted.
TEST(Extensions, LibraryWithoutEntryPointsFailsWithTheSymbolLookupText) {
  benchhost::CWorkbench bench(MRV_INSTALL_DIR);
  std::string error;
  EXPECT_FALSE(bench.LoadExtension(Env("BENCHHOST_NOENTRY"), error));
  EXPECT_NE(error.find("undefined symbol: GetAtelerWorker"), std::string::npos) << error;
  EXPECT_FALSE(bench.LoadExtension("/nonexistent/libnothing.so", error));
  EXPECT_NE(error.find("libnothing.so"), std::string::npos) << error;
  EXPECT_EQ(bench.GetExtensionCount(), 0);
}

// An environment of an extension's own interpreter.
class OwnEnv : public IStdTclEnv {
 public:
  OwnEnv() : interp_(Tcl_CreateInterp()) {}
  OwnEnv(const OwnEnv&) = delete;
  OwnEnv& operator=(const OwnEnv&) = delete;
  // The interpreter belongs to this object, which is why copying is deleted: a copy would delete
  // the same interpreter a second time.
  ~OwnEnv() override { Tcl_DeleteInterp(interp_); }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 0 and Release deletes nothing, because the object lives on the test's
  // stack. It only shows how many references the workbench holds at the moment.
  unsigned long AddRef() override { return ++count; }
  unsigned long Release() override { return --count; }
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return interp_; }
  unsigned long count = 0;

 private:
  Tcl_Interp* interp_;
};

// The extension's Tcl server becomes a bridge context and prepares every environment; its map
// file is sourced in the workbench interpreter.
TEST(Extensions, TclServerEnvironmentsAndMapFiles) {
  mrv::test::ScratchDir dir("benchhost");
  const std::string map = dir.Write("map.tcl", "set ::fixtureMap sourced\n");
  // The variable has to be set before Bench is built, since the map file is handled while the
  // extension loads. It is unset straight afterwards so that later tests in this process don't
  // inherit it; MissingMapFileIsReported relies on the name fixture.tcl instead.
  setenv("BENCHHOST_FIXTURE_MAP", map.c_str(), 1);
  // Declared outside the block so that it outlives the workbench and its count can still be read
  // afterwards.
  OwnEnv env;
  {
    Bench b;
    unsetenv("BENCHHOST_FIXTURE_MAP");
    const std::string output = b.bench.Dump("output");
    EXPECT_EQ(Count(output, "tcl context set"), 1) << output;
    EXPECT_EQ(Count(output, "init interp, scripts in Scripts"), 1) << output;
    EXPECT_NE(b.bench.Dump("components").find("FIXTURE TCL IStdTclServer"), std::string::npos);
    // One result proves two things about the workbench's interpreter: the variable comes from the
    // sourced map file, the command from the extension's preparation.
    ASSERT_EQ(b.bench.Eval(0, "list $::fixtureMap [fixture::hello]"), 0);
    EXPECT_STREQ(Tcl_GetStringResult(b.bench.GetInterp()), "sourced hello");

    EXPECT_EQ(b.bench.AddEnv(&env), 0);
    // Adding the same environment again succeeds but changes nothing: the reference count stays at
    // 1 and the interpreter isn't prepared a second time.
    EXPECT_EQ(b.bench.AddEnv(&env), 0);
    EXPECT_EQ(env.count, 1u);
    // One line for the workbench's own interpreter and one for env, so 2; a repeated preparation
    // would make it 3.
    EXPECT_EQ(Count(b.bench.Dump("output"), "init interp, scripts in Scripts"), 2);
    ASSERT_EQ(Tcl_Eval(env.GetInterp(), "list $::ScriptsDirectory [fixture::hello]"), TCL_OK);
    EXPECT_EQ(std::string(Tcl_GetStringResult(env.GetInterp())),
              std::string("") + MRV_INSTALL_DIR + "/Scripts hello");
    b.bench.EnterEnv(&env);
    // The two environments are the workbench's own and env; only env has been entered. LeaveEnv
    // then balances EnterEnv before the workbench goes away.
    EXPECT_NE(b.bench.Dump("envs").find("envs 2, entered 1"), std::string::npos);
    b.bench.LeaveEnv(&env);
  }
  // Destroying the workbench must give back the reference that AddEnv took.
  EXPECT_EQ(env.count, 0u);
}

// A missing map file is reported, not fatal.
TEST(Extensions, MissingMapFileIsReported) {
  Bench b;
  bool reported = false;
  for (const std::string& event : b.bench.TakeEvents())
    reported = reported || event.rfind("map file fixture.tcl: couldn't read file", 0) == 0;
  EXPECT_TRUE(reported);
}

TEST(Selection, ObserversHearEveryChange) {
  mrv::test::ScratchDir dir("benchhost");
  Bench b;
  std::string error;
  ASSERT_TRUE(b.bench.OpenProject(WriteProject(dir), error)) << error;
  // Records the type of each message in order of arrival, so both the number of notifications and
  // their kind can be compared at the end.
  struct Watcher : TsoObserver {
    std::vector<int> kinds;
    void OnUpdate(IStdModel*, IStdMessage* message) override {
      kinds.push_back(message->GetType());
    }
  } watcher;
  IStdModel* selection = b.bench.GetSelectionModel();
  selection->AddObserver(&watcher);
  // The second argument decides about the earlier selection: with 0 the new model joins it, which
  // is why main.c is still listed before run.sh below.
  b.bench.Select(b.bench.FindModel("demo.wkp/sources/main.c"), 1);
  b.bench.Select(b.bench.FindModel("demo.wkp/run.sh"), 0);  // no such model: nothing added
  b.bench.Select(b.bench.FindModel("demo.wkp/scripts/run.sh"), 0);
  EXPECT_EQ(b.bench.Dump("selection"), "selection main.c run.sh\n");
  b.bench.Reset(1);
  EXPECT_EQ(b.bench.GetModels()->GetCount(), 0);
  // Four messages, all of type 1, over the selections and the reset together. Notifying more or
  // less often than now makes this fail.
  EXPECT_EQ(watcher.kinds, (std::vector<int>{1, 1, 1, 1}));
  // watcher is declared after b and destroyed before it, so it has to be removed here or the
  // selection would keep a pointer to a dead object.
  selection->RemoveObserver(&watcher);
}

TEST(Scenario, GoldenTranscript) {
  mrv::test::ScratchDir dir("benchhost");
  // The returned path isn't needed: the script opens demo.wkp by its bare name, which is looked up
  // beside the scenario file.
  WriteProject(dir);
  const std::string src = std::string(MRV_SOURCE_DIR) + "/examples/";
  // Order matters in the script. The answer has to be queued before "touch ask.c" raises the
  // question, since a message without a waiting answer stops the play, and so does an answer that
  // is never used. "undo" likewise needs the delete before it.
  dir.Write("demo.scn",
            "# The sample sources as a project: a file deleted, undone, redone, undone again.\n"
            "open demo.wkp\n"
            "dump projects\n"
            "select demo.wkp/sources/main.c demo.wkp/sources/shapes.h\n"
            "command delete\n"
            "dump projects\n"
            "undo\n"
            "redo\n"
            "undo\n"
            "select demo.wkp/sources/shapes.c\n"
            "command properties\n"
            "dump selection\n"
            "dump undo\n"
            "activate demo.wkp/sources/main.c\n"
            "drop demo.wkp/sources/main.c on demo.wkp/scripts/run.sh\n"
            "wait 5\n"
            "idle 2\n"
            "touch " +
                src +
                "main.c\n"
                "answer message Fixture yes\n"
                "touch ask.c\n"
                "dump\n"
                "close demo.wkp\n"
                "dump projects\n");
  Bench b;
  // Discards the events of loading the extension, so the player starts with none waiting.
  b.bench.TakeEvents();
  std::ostringstream transcript;
  benchhost::CScenarioPlayer player(b.bench, transcript);
  EXPECT_EQ(player.Play(dir / "demo.scn"), 0) << transcript.str();
  // The source directory differs from checkout to checkout; replacing it with $SRC keeps the
  // golden file the same everywhere.
  const std::string got = ReplaceAll(transcript.str(), MRV_SOURCE_DIR, "$SRC");
  const std::string golden = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/scenario.golden";
  // With BENCHHOST_UPDATE_GOLDEN set to anything but an empty string, the golden file is rewritten
  // first and the comparison then reads back what was just written. Such a run says nothing about
  // correctness; the change in the golden file has to be read by a person.
  if (!Env("BENCHHOST_UPDATE_GOLDEN").empty()) mrv::test::WriteFile(golden, got);
  EXPECT_EQ(got, mrv::test::ReadFile(golden));
}

TEST(Scenario, BadLinesStopWithTheirNumber) {
  struct Case {
    const char* text;
    const char* last;
  };
  const Case cases[] = {
      {"open demo.wkp\n\n# a note\nfrobnicate now\ndump\n", "line 4: unknown word \"frobnicate\""},
      {"select demo.wkp/nothing\n", "line 1: no model \"demo.wkp/nothing\""},
      {"open demo.wkp\ntouch ask.c\n", "line 2: unexpected message \"Fixture\""},
      {"undo\n", "line 1: nothing to undo"},
      {"open\n", "line 1: usage: open <project-file>"},
      {"open missing.wkp\n", "line 1: "},
      {"answer message Other yes\n", "line 1: answers left that no dialog asked for"},
      {"dump everything\n", "line 1: unknown section \"everything\""},
      {"drop on demo.wkp\n", "line 1: usage: drop <models> on <model> [ctrl]"},
      {"open demo.wkp\ndrop demo.wkp/sources/main.c demo.wkp\n", "line 2: usage: drop"},
      {"open demo.wkp\ndrop demo.wkp/sources/main.c on demo.wkp shift\n", "line 2: usage: drop"},
      {"drop tcl:nosuchcommand on demo.wkp\n", "line 1: invalid command name \"nosuchcommand\""},
      {"drop tcl:list bogus on demo.wkp\n", "line 1: "},
      {"tcl \"error boom\"\n", "line 1: boom"},
      {"window click 1019\n", "line 1: no windows"},
      {"window click\n", "line 1: usage: window"},
      {"answer modal Editor play\n", "line 1: no steps to play"},
      {"answer modal Editor play type 1104\n", "line 1: usage: answer modal <name> play"},
      {"answer modal Editor play wiggle 3\n", "line 1: usage: answer modal <name> play"},
      {"answer modal Editor play click 1\n", "line 1: answers left that no dialog asked for"},
      {"settings\n", "line 1: no active project"},
  };
  // Each case gets its own directory and workbench, so a project, an undo step or a queued answer
  // can't leak into the next one.
  for (const Case& c : cases) {
    mrv::test::ScratchDir dir("benchhost");
    WriteProject(dir);
    Bench b;
    std::ostringstream transcript;
    benchhost::CScenarioPlayer player(b.bench, transcript);
    // PlayText takes the script itself, so the directory for relative names such as demo.wkp has
    // to be passed along. The result is 1 for a stopped play, where a complete one gives 0.
    EXPECT_EQ(player.PlayText(c.text, dir.Path().string()), 1) << c.text;
    const std::string text = transcript.str();
    // Starting at size - 2 steps over the final newline and finds the one before it. For "a\nline
    // 1: x\n", 12 characters long, the search starts at index 10 and stops at 1, so the last line
    // begins at 2. A transcript of one line has no earlier newline and is taken from 0.
    const size_t lastLine = text.rfind('\n', text.size() - 2);
    const std::string last = text.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(last.rfind(c.last, 0), 0u) << text;
    EXPECT_EQ(text.find("\nend\n"), std::string::npos) << text;
  }
}

TEST(Spy, TouchReloadsOnceUnlessSuspended) {
  mrv::test::ScratchDir dir("benchhost");
  const std::string project = WriteProject(dir);
  Bench b;
  std::string error;
  ASSERT_TRUE(b.bench.OpenProject(project, error)) << error;
  // Touch, Suspend and Resume know a file by its UTF-16 path, which must be the same one
  // WriteProject puts into the project.
  const std::u16string main = nub::FromUtf8(std::string(MRV_SOURCE_DIR) + "/examples/main.c");
  // Dumps afresh at every call, so two calls show what was written in between. Opening the project
  // already mentions main.c, hence the comparison with before and not with a fixed number.
  const auto lines = [&] { return Count(b.bench.Dump("output"), "main.c"); };
  const int before = lines();
  EXPECT_EQ(b.bench.Touch(main), 1);
  // One reload writes two lines, an unload and a load. The last unload has to stand before the
  // last load, which rfind checks below.
  EXPECT_EQ(lines(), before + 2);
  const std::string output = b.bench.Dump("output");
  EXPECT_LT(output.rfind("wkp unload main.c"), output.rfind("wkp load main.c"));
  // Suspensions are counted per file: after two of them a single Resume isn't enough, and Touch
  // still reloads nothing. The second Resume below makes the file react again.
  b.bench.Suspend(main.c_str());
  b.bench.Suspend(main.c_str());
  b.bench.Resume(main.c_str());
  EXPECT_EQ(b.bench.Touch(main), 0);
  EXPECT_EQ(lines(), before + 2);
  b.bench.Resume(main.c_str());
  EXPECT_EQ(b.bench.Touch(main), 1);
  EXPECT_EQ(b.bench.Touch(u"/not/watched.c"), 0);
}

TEST(Services, OutputTabsImagesKindsAndEnvironments) {
  benchhost::CWorkbench bench(MRV_INSTALL_DIR);
  // 0 means no such tab, so real tabs have other numbers. Adding a tab under a known name answers
  // the existing number and creates nothing.
  EXPECT_EQ(bench.FindTab("MRV"), 0);
  const int mrv = bench.AddTab("MRV", "MRV", 0);
  EXPECT_EQ(bench.AddTab("MRV", "MRV", 0), mrv);
  EXPECT_EQ(bench.FindTab("MRV"), mrv);
  // Output without a tab number goes to whichever tab is in front: this line lands in Output, and
  // after ActivateTab the next ones land in MRV. WriteTab names its tab, so number 1, the Output
  // tab, receives text from behind, split into two lines at the newline.
  bench.WriteOutput("to the front", 0);
  bench.ActivateTab(mrv);
  bench.BeginOutput("Loading:");
  bench.Print(0, "%s has %d lines", "main.c", 12);
  bench.EndOutput();
  bench.WriteTab(1, "back\nagain");
  EXPECT_EQ(bench.Dump("output"),
            "output\n  tab Output\n    to the front\n    back\n    again\n"
            "  tab MRV (front)\n    Loading:\n    main.c has 12 lines\n");

  // Kinds are numbered from 1 in order of first registration, and a known name keeps its number,
  // so separate callers can agree on a kind by name alone.
  EXPECT_EQ(bench.RegisterModelKind("mrv model"), 1);
  EXPECT_EQ(bench.RegisterModelKind("prj model"), 2);
  EXPECT_EQ(bench.RegisterModelKind("mrv model"), 1);

  mrv::test::ScratchDir dir("benchhost");
  // A file that can't be read gives -1 and uses up no index: the first good strip below still
  // starts at 0.
  EXPECT_EQ(bench.AddBitmap((dir / "none.png").c_str(), 0x00ff00, 0, 0xff00ff), -1);
  // Two strips and an icon: indexes follow each other, the first of each answered; pure green
  // is transparent.
  QImage three(48, 16, QImage::Format_ARGB32);
  // A strip is cut into images 16 pixels wide, so 48 by 16 gives three. Only the first pixel is
  // green, which lets one image show a transparent pixel next to an opaque one.
  three.fill(qRgb(255, 0, 0));
  three.setPixel(0, 0, qRgb(0, 255, 0));
  ASSERT_TRUE(three.save(QString::fromStdString(dir / "three.png")));
  QImage two(32, 16, QImage::Format_ARGB32);
  two.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(two.save(QString::fromStdString(dir / "two.png")));
  // Green all over, the colour that the strips treat as transparent, so the pixel check further
  // down shows that icons aren't masked. At 32 by 32 it still counts as one image.
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(icon.save(QString::fromStdString(dir / "icon.png")));
  EXPECT_EQ(bench.AddBitmap((dir / "three.png").c_str(), 0x00ff00, 0, 0xff00ff), 0);
  // The first strip filled 0 to 2, so this one answers 3 and fills 3 and 4; the icon then gets 5,
  // and the list holds 6.
  EXPECT_EQ(bench.AddBitmap((dir / "two.png").c_str(), 0x00ff00, 0, 0xff00ff), 3);
  EXPECT_EQ(bench.AddIcon((dir / "icon.png").c_str(), 0), 5);
  EXPECT_EQ(bench.AddIcon((dir / "none.png").c_str(), 0), -1);
  IAtelerImageList* list = bench.GetImageList();
  EXPECT_EQ(list->GetCount(), 6);
  // Room for one image of 16 by 16 pixels, each in the form 0xAARRGGBB: a transparent pixel is 0,
  // opaque red 0xffff0000.
  std::uint32_t pixels[256];
  ASSERT_TRUE(list->GetPixels(0, pixels));
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1], 0xffff0000u);
  ASSERT_TRUE(list->GetPixels(3, pixels));
  EXPECT_EQ(pixels[0], 0xff0000ffu);
  ASSERT_TRUE(list->GetPixels(5, pixels));  // an icon keeps its colours
  EXPECT_EQ(pixels[0], 0xff00ff00u);
  // Valid indexes run from 0 to 5; the count itself is already out of range and is refused.
  EXPECT_FALSE(list->GetPixels(6, pixels));
  EXPECT_EQ(bench.Dump("images"),
            "images 6\n  0 three.png#0\n  1 three.png#1\n  2 three.png#2\n  3 two.png#0\n"
            "  4 two.png#1\n  5 icon.png\n");

  EXPECT_EQ(bench.Eval(0, "set ::ScriptsDirectory"), 0);
  EXPECT_EQ(std::string(Tcl_GetStringResult(bench.GetInterp())),
            std::string(MRV_INSTALL_DIR) + "/Scripts");
  // A failing script gives a result other than 0 and also leaves an event, here the last in the
  // queue.
  EXPECT_NE(bench.Eval(0, "error boom"), 0);
  const std::vector<std::string> events = bench.TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Output: to the front");
  EXPECT_EQ(events.back(), "Tcl error: boom");
}

}  // namespace

namespace {

// A controller that knows the commands of its range: it records what it carries out and
// answers the enable question with enabled.
class RangeController : public TsoController {
 public:
  // The range includes both ends. log is kept by reference, so controllers can share one list,
  // which then shows the order across all of them; it has to exist as long as commands are run.
  RangeController(TsoCmdServer* server, int first, int last, bool enabled, std::string name,
                  std::vector<std::string>& log)
      : TsoController(server),
        first_(first),
        last_(last),
        enabled_(enabled),
        name_(std::move(name)),
        log_(log) {}
  bool OnCmdMsg(int command, TsoCmdUI* ui) override {
    // Returning false passes the command on to the next controller. Inside the range the answer is
    // true even when the command is disabled, which is how the workbench tells "disabled" from
    // "nobody knows it".
    if (command < first_ || command > last_) return false;
    // With a ui the call is only a question, so nothing may be carried out or logged; without one
    // the command is run.
    if (ui)
      ui->Enable(enabled_);
    else
      log_.push_back(name_ + " " + std::to_string(command));
    return true;
  }

 private:
  int first_, last_;
  bool enabled_;
  std::string name_;
  std::vector<std::string>& log_;
};

class TestCmdServer : public TsoCmdServer {
 public:
  explicit TestCmdServer(const char* ident) : TsoCmdServer(nullptr, ident) {}
  void AddContextMenu(winkit::Menu& menu, IStdModel*, IStdComponent* asking) override {
    // The entry carries the workbench's number for local command 7. Both servers use 7, and
    // untranslated their entries couldn't be told apart.
    menu.items.push_back(
        winkit::MenuItem::Command(static_cast<uint32_t>(TranslateLocalID(7)),
                                  std::string(GetIdent()) + " in " + asking->GetIdent()));
  }

 protected:
  // Supplies the quoted text that the commands dump shows beside each number, such as "tip 7".
  std::string GetCommandString(int command) override { return "tip " + std::to_string(command); }
};

}  // namespace

// Command servers' numbers, menus, toolbars, keys and dynamic menus in the workbench's numbers;
// commands and enable questions routed back to the first controller that knows them.
TEST(Commands, NumbersRoutingAndContextMenus) {
  Bench b;
  std::vector<std::string> log;
  auto* one = new TestCmdServer("one");
  auto* two = new TestCmdServer("two");
  // The servers join the workbench before they register anything, because the numbers they receive
  // are the workbench's.
  for (TestCmdServer* server : {one, two}) b.bench.AddComponent(server);
  // The ranges overlap from 5 to 9. Command 7 lies in both and must go to the first controller,
  // while 12 is known only to the second, which reports it as disabled.
  one->AddController(new RangeController(one, 1, 9, true, "first", log));
  one->AddController(new RangeController(one, 5, 20, false, "second", log));

  const int seven = one->RegisterAtelerCommand(7, 3);
  const int twelve = one->RegisterAtelerCommand(12, -1);
  EXPECT_EQ(seven, benchhost::CWorkbench::kFirstCommand);
  EXPECT_EQ(one->RegisterAtelerCommand(7, 4), seven);  // again: the same number
  const int otherSeven = two->RegisterAtelerCommand(7, -1);
  EXPECT_NE(otherSeven, seven);
  // Translation is per server, and a number the server never registered comes back unchanged; that
  // lets a menu mix its own commands with numbers such as 48003.
  EXPECT_EQ(one->TranslateLocalID(7), seven);
  EXPECT_EQ(one->TranslateLocalID(48003), 48003);  // not one of the server's
  EXPECT_EQ(b.bench.FindCommand("two", 7), otherSeven);

  // Menus, toolbars and keys are written in the server's local numbers. The dump below shows 7 and
  // 12 replaced by the workbench's numbers, with 48003 and the toolbar's 0 left alone.
  winkit::Menu bar;
  bar.items = {winkit::MenuItem::Popup(
      "&P", {winkit::MenuItem::Command(7, "&Seven"), winkit::MenuItem::Separator(),
             winkit::MenuItem::Command(48003, "&Own")})};
  one->RegisterMenuBar(bar);
  const int buttons[] = {12, 0, 7};
  one->SetAtelerToolbarButtons(one->RegisterAtelerToolbar("Bar", 32), buttons, 3);
  one->RegisterAcceleratorTable({{"F7", 7}});
  // Entries are numbered upwards from the given base: 100 is "a.tcl", 101 is "b.tcl", and 102 lies
  // past the end and gives an empty string.
  one->ActivateDynamicMenu("Scripts", 100);
  b.bench.SetDynamicMenuEntries("Scripts", {"a.tcl", "b.tcl"});
  EXPECT_EQ(one->GetStrCommand(101), "b.tcl");
  EXPECT_EQ(one->GetStrCommand(102), "");
  EXPECT_EQ(two->GetStrCommand(100), "");  // another server's menu
  const std::string s = std::to_string(seven);
  const std::string t = std::to_string(twelve);
  // Lines follow the order of registration within a server. The repeated registration of 7 appears
  // as a line of its own with image 4, though its number is the same.
  EXPECT_EQ(b.bench.Dump("commands"),
            "commands\n"
            "  one 7 -> " +
                s +
                " image 3 \"tip 7\"\n"
                "  one 12 -> " +
                t +
                " image -1 \"tip 12\"\n"
                "  one 7 -> " +
                s +
                " image 4 \"tip 7\"\n"
                "  two 7 -> " +
                std::to_string(otherSeven) +
                " image -1 \"tip 7\"\n"
                "menu bar one\npopup \"&P\"\n  item " +
                s +
                " \"&Seven\"\n  separator\n"
                "  item 48003 \"&Own\"\n"
                "toolbar 1 \"Bar\" style 32: " +
                t + " 0 " + s +
                "\n"
                "keys one: F7 " +
                s +
                "\n"
                "dynamic menu \"Scripts\" of one from 100\n");
  EXPECT_EQ(b.bench.Dump("").find("commands"), std::string::npos);

  // The first controller that knows a command carries it out and answers for it.
  EXPECT_EQ(b.bench.RunCommand(seven), 1);
  // Command 12 runs although its controller reports it as disabled: RunCommand doesn't ask for the
  // state first, so a caller who cares has to look at CommandState.
  EXPECT_EQ(b.bench.RunCommand(twelve), 1);
  EXPECT_EQ(b.bench.RunCommand(otherSeven), 0);  // no controller
  // -1 stands for a number the workbench never gave out, in contrast to the 0 above for a
  // registered command that no controller takes.
  EXPECT_EQ(b.bench.RunCommand(1), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"first 7", "second 12"}));
  // 1 is enabled, 0 disabled, and -1 means no controller answered.
  EXPECT_EQ(b.bench.CommandState(seven), 1);
  EXPECT_EQ(b.bench.CommandState(twelve), 0);
  EXPECT_EQ(b.bench.CommandState(otherSeven), -1);
  // Asked of the server directly, the question uses its local number; 30 lies outside both ranges,
  // 1 to 9 and 5 to 20.
  EXPECT_EQ(one->OnUpdateCommand(30), -1);

  // Every command server adds its entries for a model, the window named.
  mrv::test::ScratchDir dir("benchhost");
  std::string error;
  ASSERT_TRUE(b.bench.OpenProject(WriteProject(dir), error)) << error;
  IStdModel* selected = b.bench.FindModel("demo.wkp/sources/main.c");
  b.bench.Select(selected, 1);
  EXPECT_EQ(one->GetUniqSelectedModel(), selected);
  // The entries come in the order in which the servers were added, each with its own number for
  // command 7. Without a model the menu stays empty.
  const winkit::Menu menu = b.bench.ContextMenu("FILEVIEW", selected);
  EXPECT_EQ(winkit::DumpMenu(menu), "item " + s + " \"one in FILEVIEW\"\nitem " +
                                        std::to_string(otherSeven) + " \"two in FILEVIEW\"\n");
  EXPECT_TRUE(b.bench.ContextMenu("FILEVIEW", nullptr).items.empty());
  // Reset also empties the selection, so the server no longer finds a selected model and answers
  // null.
  b.bench.Reset(0);
  EXPECT_EQ(one->GetUniqSelectedModel(), nullptr);
}
