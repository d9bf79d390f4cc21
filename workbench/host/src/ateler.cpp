#include "hostcommon/ateler.h"

#include <algorithm>

namespace {

IWkxHost* g_host = nullptr;

}  // namespace

IWkxHost* WkxSetHost(IWkxHost* host) {
  IWkxHost* previous = g_host;
  g_host = host;
  return previous;
}

IWkxHost* WkxGetHost() { return g_host; }

IAteler* WkxGetAtelerInterface() { return g_host ? g_host->GetAteler() : nullptr; }
IAtelerOutput* WkxGetAtelerOutputInterface() { return g_host ? g_host->GetOutput() : nullptr; }
IAtelerImage* WkxGetAtelerImageInterface() { return g_host ? g_host->GetImage() : nullptr; }
IAtelerTcl* WkxGetAtelerTclInterface() { return g_host ? g_host->GetTcl() : nullptr; }
IAtelerSpy* WkxGetAtelerSpyInterface() { return g_host ? g_host->GetSpy() : nullptr; }
IAtelerSelection* WkxGetAtelerSelectionInterface() {
  return g_host ? g_host->GetSelection() : nullptr;
}
IAtelerCommand* WkxGetAtelerCommandInterface() { return g_host ? g_host->GetCommand() : nullptr; }
IAtelerFrame* WkxGetAtelerFrameInterface() { return g_host ? g_host->GetFrame() : nullptr; }
winkit::DialogDriver* WkxGetDialogDriver() { return g_host ? g_host->GetDialogs() : nullptr; }

std::wstring WkxGetModelName(IStdModel* model) { return model ? model->GetName() : std::wstring(); }

std::wstring WkxGetEditableModelEditName(IStdModel* model) {
  if (!model) return {};
  void* face = nullptr;
  if (model->QueryInterface(IID_IStdEditableModel, &face) != S_OK || !face)
    return model->GetEditName();
  auto* editable = static_cast<IStdEditableModel*>(face);
  std::wstring name(static_cast<size_t>(std::max(editable->GetEditName(nullptr, 0), 0)), L'\0');
  const int copied = editable->GetEditName(name.data(), static_cast<int>(name.size()) + 1);
  name.resize(static_cast<size_t>(std::max(copied, 0)));
  editable->Release();
  return name;
}
