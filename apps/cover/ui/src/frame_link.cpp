#include "cover/frame_link.h"

namespace {

// The tests documents of the results templates, by resource.
constexpr uint32_t kTestsTemplates[] = {129, 131};

}  // namespace

int CCoverAppReceiver::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastSelection: {
      CoverBroadcast selection;
      selection.kind = kind;
      selection.objects = message.objects;
      app_.SetSelection(selection);
      break;
    }
    case kBroadcastError:
      if (auto* error = dynamic_cast<CKvtErrorMsg*>(&message))
        ShowKvtError(*error, error->resource == 0 ? SString() : LoadCoverText(error->resource),
                     display_);
      break;
    case kBroadcastRemoving: {
      // A copy: closing a document may change the selection.
      const std::vector<CMvMapObject*> selection = app_.Selection();
      for (CMvMapObject* object : selection)
        for (uint32_t resource : kTestsTemplates) ui_.CloseObjectDocuments(resource, object);
      break;
    }
    default: break;
  }
  return PassOnKvtMsg(kind, message);
}

int CCoverAppReceiver::PassOnKvtMsg(int kind, CKvtMsg& message) {
  if (passOnTargets)
    for (CKvtReceiver* receiver : passOnTargets()) receiver->ReceiveKvtMsg(kind, message);
  return 0;
}

SpyState CoverSpyState(const CCoverApp& app) {
  return {app.GetProject(), app.CurrentTest(), app.IsRunning(), app.SpyTotals() == 1};
}

int DispatchCoverBroadcast(const CKvtRoute& route, const CCoverApp& app,
                           const CoverBroadcast& broadcast) {
  if (broadcast.kind == kBroadcastError) {
    CKvtErrorMsg message = CKvtErrorMsg::Ready(broadcast.text, broadcast.display);
    message.owner = &app;
    return DispatchKvtMsg(route, broadcast.kind, message);
  }
  CKvtMsg message(broadcast.kind, KvtOwner{&app});
  message.objects = broadcast.objects;
  return DispatchKvtMsg(route, broadcast.kind, message);
}
