// The checker's broadcasts: a message object with a kind and results-model objects, handed by
// the main frame to every receiver in a fixed order; selections and view requests carry where
// they come from, texts to show carry their resource and display flags.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cover/cover_ui.h"
#include "nubbase/strings.h"

// The window messages that tie the run thread and the windows together.
inline constexpr unsigned kWmBroadcastMsg = 1124;
inline constexpr unsigned kWmTraceData = 1224;
inline constexpr unsigned kWmTraceEnd = 1225;

// The kinds beyond those the core sends (cover/cover_ui.h). 3, 9, 10, 11 and 14 belong to the
// documents and views that send and handle them.
inline constexpr int kBroadcastSaving = 8;     // views commit pending edits
inline constexpr int kBroadcastExpand = 12;    // the level, 1 or 2
inline constexpr int kBroadcastRemoving = 13;  // the objects about to be removed

// Which of sender, data and owner a two-argument constructor sets.
struct KvtSender {
  const void* value;
};
struct KvtData {
  void* value;
};
struct KvtOwner {
  const void* value;
};

class CKvtMsg {
 public:
  explicit CKvtMsg(int kind) : kind(kind) {}
  CKvtMsg(int kind, KvtSender s) : kind(kind), sender(s.value) {}
  CKvtMsg(int kind, KvtData d) : kind(kind), data(d.value) {}
  CKvtMsg(int kind, KvtOwner o) : kind(kind), owner(o.value) {}
  CKvtMsg(const CKvtMsg&) = default;
  CKvtMsg& operator=(const CKvtMsg&) = default;
  virtual ~CKvtMsg() = default;

  int kind;
  const void* sender = nullptr;  // receivers skip their own messages by it
  void* data = nullptr;
  const void* owner = nullptr;  // the application when it sends
  std::vector<CMvMapObject*> objects;
  // A removal (kind 10): the project bar's tree items of the removed objects, which are gone.
  std::vector<std::uintptr_t> items;
  int spare = 0;
  // Set by a receiver that took the message in (the project bar for kinds 0, 1 and 7).
  bool handled = false;
};

// Where a selection (4) or a view request (5) comes from.
enum CvwkViewCode : int {
  kViewTreeRoot = 0,
  kViewFile = 1,        // a source file or dynamic file
  kViewFunction = 2,    // a function or method, any row of the component list
  kViewTest = 3,        // a test, a row of the test list
  kViewComponents = 4,  // the component view requested
  kViewTests = 5,       // the test view requested
};

class CCvwkSelMsg : public CKvtMsg {
 public:
  CCvwkSelMsg(int kind, int viewCode, const void* sender)
      : CKvtMsg(kind, KvtSender{sender}), viewCode(viewCode) {}
  int viewCode;
};

// Display flags of a text to show; they combine.
inline constexpr int kShowBox = 1;
inline constexpr int kShowStatus = 2;
inline constexpr int kShowBeep = 4;

class CKvtErrorMsg : public CKvtMsg {
 public:
  CKvtErrorMsg(unsigned resource, int display, const void* sender = nullptr)
      : CKvtMsg(kBroadcastError, KvtSender{sender}), resource(resource), display(display) {}
  CKvtErrorMsg(unsigned resource, int display, SString first, SString second,
               const void* sender = nullptr)
      : CKvtMsg(kBroadcastError, KvtSender{sender}),
        resource(resource),
        arguments(2),
        display(display),
        first(std::move(first)),
        second(std::move(second)) {}

  // A text the sender has made already (the core's): the message's text when resource is 0.
  static CKvtErrorMsg Ready(SString text, int display) {
    CKvtErrorMsg message(0, display);
    message.text = std::move(text);
    return message;
  }

  unsigned resource;
  SString text;
  int arguments = 0;  // 0 or 2
  int display;
  SString first;
  SString second;
};

// The second base of every class that receives broadcasts.
class CKvtReceiver {
 public:
  virtual ~CKvtReceiver() = default;
  virtual int ReceiveKvtMsg(int kind, CKvtMsg& message) { return PassOnKvtMsg(kind, message); }
  virtual int PassOnKvtMsg(int /*kind*/, CKvtMsg& /*message*/) { return 0; }
};

// The receivers in the order a broadcast reaches them. A null one is passed over; the
// properties sheet only while propertiesVisible says so.
struct CKvtRoute {
  CKvtReceiver* application = nullptr;
  CKvtReceiver* properties = nullptr;
  std::function<bool()> propertiesVisible;
  CKvtReceiver* projectBar = nullptr;
  CKvtReceiver* ddpSpy = nullptr;
  CKvtReceiver* mcdcSpy = nullptr;
};

// The main window's handling of a broadcast; always 0.
int DispatchKvtMsg(const CKvtRoute& route, int kind, CKvtMsg& message);

// Sends the broadcast to the main thread and waits until it has been handled there (at once on
// the main thread itself). The message stays the sender's.
int BroadcastKvtMsg(CoverUi& ui, const CKvtRoute& route, int kind, CKvtMsg& message);

// What showing a text needs of the main window.
class CKvtTextDisplay {
 public:
  virtual ~CKvtTextDisplay() = default;
  virtual void ShowBox(const SString& text) = 0;  // with an OK button
  virtual void SetStatusText(const SString& text) = 0;
  virtual void Beep(int hertz, int milliseconds) = 0;
};

// The message's text: the resource text with %1 and %2 replaced by its arguments, or the ready
// text.
SString KvtErrorText(const CKvtErrorMsg& message, const SString& resourceText);
// Shows the text in the ways the display flags ask, in the order box, status line, beep.
void ShowKvtError(const CKvtErrorMsg& message, const SString& resourceText,
                  CKvtTextDisplay& display);
