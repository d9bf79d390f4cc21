#include "hostcommon/ateler.h"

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
