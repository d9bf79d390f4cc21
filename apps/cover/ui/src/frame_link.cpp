/*
 * Connects application messages with the windows: it opens object views, sets the selection, shows
 * errors and closes documents. CCoverAppReceiver acts on a message first and then hands it to its
 * further targets, except when OpenObjectView refuses it. In the other direction,
 * DispatchCoverBroadcast wraps an application broadcast as a message and sends it along a route.
 */
#include "cover/frame_link.h"

#include "mvdata/dynamicfile.h"
#include "mvdata/sourcefile.h"
#include "mvdata/test.h"

namespace {

// The tests documents of the results templates, by resource.
constexpr uint32_t kDynTemplate = 129;
constexpr uint32_t kStaTemplate = 131;
constexpr uint32_t kTestsTemplates[] = {kDynTemplate, kStaTemplate};

// The kind alone decides the cast, so it must agree with the object's real type. Kinds not listed
// give an empty name.
SString NameOf(CMvMapObject* object) {
  switch (object->GetKind()) {
    case mvkind::kDynamicFile:
    case mvkind::kSourceFile: return static_cast<CMvFile*>(object)->GetPathName();
    case mvkind::kTest: return static_cast<CMvTest*>(object)->name;
    default: return SString();
  }
}

}  // namespace

// False comes back only for a project asked for in a view other than components or tests, and
// ReceiveKvtMsg then does not pass the message on. ActivateObjectView gets the first try; the rest
// runs only if it returns false.
bool OpenObjectView(CObjectViews& views, const CKvtMsg& message) {
  if (message.objects.empty()) return true;
  CMvMapObject* object = message.objects.front();
  const auto* selection = dynamic_cast<const CCvwkSelMsg*>(&message);
  // A message that is no selection message carries no view code and counts as a request for the
  // tree root.
  const int viewCode = selection ? selection->viewCode : kViewTreeRoot;
  if (views.ActivateObjectView(object, viewCode)) return true;
  const CObjectViews::Sender sender = views.KindOfSender(message.sender);
  const bool fromStatic = sender == CObjectViews::Sender::kStaticResultsList;
  const bool fromTests = sender == CObjectViews::Sender::kTestResultsList;
  switch (object->GetKind()) {
    case mvkind::kDynamicFile:
      if (!fromTests) views.OpenObjectDocument(kDynTemplate, NameOf(object), object);
      return true;
    case mvkind::kFunction:
    case mvkind::kMethod:
      if (fromStatic)
        views.ToggleSource(object);
      else
        views.OpenObjectDocument(kDynTemplate, kRexShowName, object);
      return true;
    case mvkind::kSourceFile:
      if (fromStatic) {
        views.ToggleSource(object);
        return true;
      }
      // Source files and tests that reach a break share the call after the switch, which uses the
      // static template and the object's own name.
      break;
    case mvkind::kTest:
      if (fromTests) return true;
      break;
    case mvkind::kProject:
      if (viewCode == kViewComponents) {
        views.OpenObjectDocument(kStaTemplate, kResShowName, object);
        return true;
      }
      if (viewCode == kViewTests) {
        views.OpenObjectDocument(kDynTemplate, kRexShowName, object);
        return true;
      }
      return false;
    default: return true;
  }
  views.OpenObjectDocument(kStaTemplate, NameOf(object), object);
  return true;
}

int CCoverAppReceiver::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastOpenView:
      // Without objectViews nothing is opened here, but the message still goes on to the other
      // targets.
      if (objectViews != nullptr && !OpenObjectView(*objectViews, message)) return 0;
      break;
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
      // An object can have documents under either template, so both are tried for each one.
      for (CMvMapObject* object : selection)
        for (uint32_t resource : kTestsTemplates) ui_.CloseObjectDocuments(resource, object);
      break;
    }
    default: break;
  }
  return PassOnKvtMsg(kind, message);
}

// The receivers' results are dropped, so the caller gets 0 whatever they return.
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
  // An error travels with its text and display and without the broadcast's objects; every other
  // kind carries the objects.
  if (broadcast.kind == kBroadcastError) {
    CKvtErrorMsg message = CKvtErrorMsg::Ready(broadcast.text, broadcast.display);
    message.owner = &app;
    return DispatchKvtMsg(route, broadcast.kind, message);
  }
  CKvtMsg message(broadcast.kind, KvtOwner{&app});
  message.objects = broadcast.objects;
  return DispatchKvtMsg(route, broadcast.kind, message);
}
