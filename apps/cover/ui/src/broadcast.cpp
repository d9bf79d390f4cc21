/*
 * Hands a message to the application first, then to the visible properties window, the project bar
 * and the two spies, and turns error messages into text for display. BroadcastKvtMsg wraps this
 * delivery in a call sent to the main thread's side through CoverUi.
 */
#include "cover/broadcast.h"

#include "cover/app.h"

int DispatchKvtMsg(const CKvtRoute& route, int kind, CKvtMsg& message) {
  if (route.application != nullptr) route.application->ReceiveKvtMsg(kind, message);
  if (route.properties != nullptr && route.propertiesVisible && route.propertiesVisible())
    route.properties->ReceiveKvtMsg(kind, message);
  for (CKvtReceiver* receiver : {route.projectBar, route.ddpSpy, route.mcdcSpy})
    if (receiver != nullptr) receiver->ReceiveKvtMsg(kind, message);
  return 0;
}

int BroadcastKvtMsg(CoverUi& ui, const CKvtRoute& route, int kind, CKvtMsg& message) {
  int result = 0;
  // The lambda writes to a local by reference, so SendToMain must have finished it before it
  // returns.
  ui.SendToMain([&] { result = DispatchKvtMsg(route, kind, message); });
  return result;
}

SString KvtErrorText(const CKvtErrorMsg& message, const SString& resourceText) {
  if (message.resource == 0) return message.text;
  if (message.arguments == 0) return resourceText;
  return InsertArguments(resourceText, {message.first, message.second});
}

void ShowKvtError(const CKvtErrorMsg& message, const SString& resourceText,
                  CKvtTextDisplay& display) {
  const SString text = KvtErrorText(message, resourceText);
  // The display bits are independent, so one message can use several outlets.
  if ((message.display & kShowBox) != 0) display.ShowBox(text);
  if ((message.display & kShowStatus) != 0) display.SetStatusText(text);
  if ((message.display & kShowBeep) != 0) display.Beep(440, 200);
}
