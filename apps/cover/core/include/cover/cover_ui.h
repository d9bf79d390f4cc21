// What the coverage checker's application core asks of its windows: the main frame, the
// templates and documents, the messages pane, the spy bars, the broadcasts, every question, and
// the main thread's call queue. The program implements it over the window kit; tests record it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nubbase/strings.h"

class CMvMapObject;
class CMvDynamicFile;
class CMvTest;

// Broadcast kinds the core sends.
inline constexpr int kBroadcastProjectLoaded = 0;
inline constexpr int kBroadcastObjectsAdded = 1;
inline constexpr int kBroadcastProjectClosed = 2;
inline constexpr int kBroadcastSelection = 4;
inline constexpr int kBroadcastOpenView = 5;
inline constexpr int kBroadcastError = 6;
inline constexpr int kBroadcastRefresh = 7;

// A broadcast: its kind and objects; an error (kind 6) carries its text and whether it is shown
// in a message box (display 1).
struct CoverBroadcast {
  int kind = 0;
  std::vector<CMvMapObject*> objects;
  SString text;
  int display = 0;
};

// Message boxes: the buttons and answers of the window kit's questions.
inline constexpr int kCoverOk = 0;
inline constexpr int kCoverYesNo = 4;
inline constexpr int kCoverIdOk = 1;
inline constexpr int kCoverIdCancel = 2;
inline constexpr int kCoverIdYes = 6;
inline constexpr int kCoverIdNo = 7;
enum class CoverIcon { kNone, kWarning, kQuestion, kError };

// One document template: its resource (the document string and, unless menu says otherwise, the
// menu), its classes by name, and whether the document manager knows it (those it does not are
// held by the application).
struct CoverTemplate {
  uint32_t resource;
  const char* documentClass;
  const char* frameClass;
  const char* viewClass;
  uint32_t menu;  // 0: the template's own
  bool registered;
};

class CoverUi {
 public:
  virtual ~CoverUi() = default;

  // Start-up.
  virtual bool InitializeOle() = 0;
  virtual void AddTemplate(const CoverTemplate& row) = 0;
  // The main frame from the resource, accepting dropped files; false when it cannot be made.
  virtual bool CreateMainFrame(uint32_t resource) = 0;
  // Applies the profile's window placement and shows the main frame.
  virtual void ShowMainFrame() = 0;

  // A message box; the answer (kCoverId...).
  virtual int MessageBox(const SString& text, const SString& caption, int buttons,
                         CoverIcon icon) = 0;
  virtual void SetWaitCursor(bool on) = 0;

  // The messages pane.
  virtual void ClearMessages() = 0;
  virtual void AddMessage(const SString& line) = 0;

  virtual void Broadcast(const CoverBroadcast& message) = 0;
  virtual void RefreshSpyBars() = 0;

  // Documents: the framework's save of modified documents; the save of the project's modified
  // dynamic files before closing; every document of every template closed, the MC/DC overview
  // window destroyed and the MC/DC spy bar hidden. The saves answer false when the user
  // cancelled or a save failed.
  virtual bool SaveModifiedDocuments() = 0;
  virtual bool SaveDynamicFiles() = 0;
  // The project saved through its project document (ask: the template asks first).
  virtual bool SaveProject(bool ask) = 0;
  virtual void CloseAllDocuments() = 0;
  // A ".dyn" file by the framework's rules; a ".trc" file imported as a new test.
  virtual void OpenDynamicFile(const std::string& path) = 0;
  virtual void OpenTraceFile(const std::string& path) = 0;
  // The one source (decision) document: the file loaded into it, or opened, and its frame shown
  // or toggled (show clear: a visible frame is hidden).
  virtual void ShowSource(const SString& path, bool show) = 0;
  virtual void ShowDecisions(bool show) = 0;
  // The view showing the object, activated; null when none.
  virtual void* FindObjectView(CMvMapObject* object, int subKind) = 0;
  // A page in the HTML view (the document of that title reused), else the desktop's opener.
  virtual void ShowAddress(const std::string& address, const std::string& title) = 0;
  // Closes the documents of the template (by resource) that show the object.
  virtual void CloseObjectDocuments(uint32_t templateResource, CMvMapObject* object) = 0;
  // Go made a test in a dynamic file whose tests had all run: the windows show it.
  virtual void TestAdded(CMvTest* test) = 0;

  // The main thread's queue. Post returns at once; Send waits until the call has run there. A
  // call from the main thread itself runs at once.
  virtual void PostToMain(std::function<void()> call) = 0;
  virtual void SendToMain(std::function<void()> call) = 0;
};
