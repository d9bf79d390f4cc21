// What the main frame does for the application core apart from its windows: the core's
// broadcasts become messages to every receiver, the application receives its share of them,
// and the spy bars show the core's figures.
#pragma once

#include <functional>
#include <vector>

#include "cover/app.h"
#include "cover/broadcast.h"
#include "cover/spy_bars.h"

// The application as a broadcast receiver.
class CCoverAppReceiver : public CKvtReceiver {
 public:
  CCoverAppReceiver(CCoverApp& app, CoverUi& ui, CKvtTextDisplay& display)
      : app_(app), ui_(ui), display_(display) {}

  // 4: the selection becomes the objects; 6: the text shown; 13: the tests documents showing
  // a selected object closed. Every kind is then passed on.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  // To every tests document and then the three registered views; 0.
  int PassOnKvtMsg(int kind, CKvtMsg& message) override;
  std::function<std::vector<CKvtReceiver*>()> passOnTargets;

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
