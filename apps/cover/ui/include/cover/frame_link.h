// What the main frame does for the application core apart from its windows: the core's
// broadcasts become messages to every receiver, the application receives its share of them,
// and the spy bars show the core's figures.
#pragma once

#include <functional>
#include <vector>

#include "cover/app.h"
#include "cover/broadcast.h"
#include "cover/spy_bars.h"

// What showing a view for an object (kind 5) asks of the windows.
class CObjectViews {
 public:
  enum class Sender { kOther, kStaticResultsList, kTestResultsList };
  virtual ~CObjectViews() = default;
  virtual Sender KindOfSender(const void* sender) const = 0;
  // Activates the view of a document that shows the object (for the project: the static
  // results document for view code 4, the test results document for 5); false when none.
  virtual bool ActivateObjectView(CMvMapObject* object, int viewCode) = 0;
  // Opens name with the template (129 ".dyn", 131 ".sta") and gives the document the object.
  virtual void OpenObjectDocument(uint32_t templateResource, const SString& name,
                                  CMvMapObject* object) = 0;
  // Shows or hides the source window of the object.
  virtual void ToggleSource(CMvMapObject* object) = 0;
};

// Kind 5: a view for the first object, by its kind, the sender and the view code. False when the
// handling ends without passing the message on (the project with a view code other than 4 or 5).
bool OpenObjectView(CObjectViews& views, const CKvtMsg& message);

// The application as a broadcast receiver.
class CCoverAppReceiver : public CKvtReceiver {
 public:
  CCoverAppReceiver(CCoverApp& app, CoverUi& ui, CKvtTextDisplay& display)
      : app_(app), ui_(ui), display_(display) {}

  // 4: the selection becomes the objects; 5: a view opened (objectViews); 6: the text shown;
  // 13: the tests documents showing a selected object closed. Every kind is then passed on.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  // To every tests document and then the three registered views; 0.
  int PassOnKvtMsg(int kind, CKvtMsg& message) override;
  std::function<std::vector<CKvtReceiver*>()> passOnTargets;
  CObjectViews* objectViews = nullptr;

 private:
  CCoverApp& app_;
  CoverUi& ui_;
  CKvtTextDisplay& display_;
};

// The spy bars' state as the core holds it.
SpyState CoverSpyState(const CCoverApp& app);

// A core broadcast as the message the receivers take: an error as a ready text; the
// application as owner.
int DispatchCoverBroadcast(const CKvtRoute& route, const CCoverApp& app,
                           const CoverBroadcast& broadcast);
