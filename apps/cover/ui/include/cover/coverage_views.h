// What the source, DDP and MC/DC windows need of the application: the project, the selection,
// broadcasts, where the program lies, the views it registered to receive broadcasts, and the
// titles those windows share.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cover/broadcast.h"

class CMvMapObject;
class CMvProject;
class CDecisionView;
class CFullMcdcView;

namespace winkit {
class CommandTarget;
class View;
}  // namespace winkit

// A function or a method.
bool IsFunctionOrMethod(const CMvMapObject* object);
// The selection's first object when every object is of its kind and that kind is one of kinds;
// null otherwise.
CMvMapObject* FirstOfUniformSelection(const std::vector<CMvMapObject*>& selection,
                                      std::initializer_list<int> kinds);

// New Window, Save and Save As taken and disabled: the view shows model objects, no file.
void DisableFileCommands(winkit::CommandTarget& target);

// A DDP to show (the function first among the objects) and a decision to show (the decision,
// or none: no decision shown).
inline constexpr int kBroadcastShowDdp = 11;
inline constexpr int kBroadcastShowDecision = 14;

class CDdpShowMsg : public CKvtMsg {
 public:
  CDdpShowMsg(const void* sender, int line, std::string number)
      : CKvtMsg(kBroadcastShowDdp, KvtSender{sender}), line(line), number(std::move(number)) {}
  int line;            // from 1
  std::string number;  // the DDP number's text, at most 127 characters
};

// prefix, " [", name, the whole cut to 126 bytes on a character boundary, then "]".
std::string CvwkBracketTitle(const std::string& prefix, const std::string& name);
inline constexpr size_t kCvwkTitleLimit = 126;

class CCoverageViews {
 public:
  CCoverageViews() = default;
  CCoverageViews(const CCoverageViews&) = delete;
  CCoverageViews& operator=(const CCoverageViews&) = delete;
  virtual ~CCoverageViews() = default;
  virtual CMvProject* GetProject() const = 0;
  virtual const std::vector<CMvMapObject*>& GetSelection() const = 0;
  // Sent to every receiver; the answer of the dispatch.
  virtual int BroadcastKvtMsg(int kind, CKvtMsg& message) = 0;
  // The program's own path, against which the installation's scripts are found.
  virtual std::string GetProgramPath() const = 0;
  // A line of the messages pane.
  virtual void AddMessage(const SString& /*line*/) {}
  virtual void SourceDocumentClosed() {}
  virtual void DecisionDocumentClosed() {}

  // The views that receive every broadcast while they live; each sets and clears its own.
  CKvtReceiver* sourceView = nullptr;
  CKvtReceiver* expBoolView = nullptr;
  CKvtReceiver* mcdcView = nullptr;
  CFullMcdcView* mcdcFrame = nullptr;
  // The DDP coverage view, while one is open.
  CDecisionView* decisionView = nullptr;
  // Whether the source views' file was loaded (one flag for all of them).
  bool sourceShown = false;

  // The registered views in the order broadcasts reach them.
  std::vector<CKvtReceiver*> RegisteredViews() const;

  // Views keep this rather than the address: it is gone with the application, which may go
  // before the windows it owns.
  std::weak_ptr<CCoverageViews*> Token() const { return token_; }

 private:
  std::shared_ptr<CCoverageViews*> token_ = std::make_shared<CCoverageViews*>(this);
};

// A view's hold on the application.
class CCoverageViewsLink {
 public:
  void Set(CCoverageViews* views) {
    token_ = views ? views->Token() : std::weak_ptr<CCoverageViews*>();
  }
  // Null once the application is gone or when none was set.
  CCoverageViews* Get() const {
    const std::shared_ptr<CCoverageViews*> held = token_.lock();
    return held ? *held : nullptr;
  }

 private:
  std::weak_ptr<CCoverageViews*> token_;
};

// The application of the view's document: its main frame, when it is one.
CCoverageViews* CoverageViewsOf(const winkit::View& view);
