/*
 * Data models for the results files inside a project: .ref, .dyn and .rst. They hold little
 * themselves: loading after an unload reloads the whole project, while saving reaches the results
 * objects through the project's data model. That link is a plain pointer that may be null, so
 * lookups through it must cope with no project. Each model also counts its references with the
 * data server, which removes its panes when the count reaches zero.
 */
#include "mvplugin/filedatamodels.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostcommon/ateler.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodelfile.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/objectmodels.h"
#include "mvplugin/qualitymodels.h"
#include "nubbase/format.h"
#include "platform/format.h"
#include "platform/path.h"
#include "winkit/dialog_driver.h"

// A value of -1 means the kind is not registered yet; the first model constructed of each class
// registers it, and later ones reuse the number.
int MrvRefDataModel::m_nKind = -1;
int MrvDynDataModel::m_nKind = -1;
int MrvRstDataModel::m_nKind = -1;

namespace {

// The file-kind models alive, so that a project data model that dies is forgotten by them.
std::vector<MrvFileDataModel*>& LiveFileModels() {
  static std::vector<MrvFileDataModel*> models;
  return models;
}

std::string Utf8(const std::u16string& text) { return nub::ToUtf8(text); }

// Whether the file could be written, without creating or truncating it: a file that does not
// exist yet could be when its folder can be written.
bool CanWrite(const std::u16string& path) {
  const std::string file = Utf8(path);
  // An existing file is judged by its own permission alone; the folder matters only for a file
  // still to be created.
  if (access(file.c_str(), F_OK) == 0) return access(file.c_str(), W_OK) == 0;
  const std::string folder = Utf8(SPathName(path).GetDirectory());
  // A bare file name has no folder part, so the current folder is tested instead.
  return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

void Unwatch(const std::u16string& path, IStdDataModel* model) {
  if (IAtelerSpy* spy = WkxGetAtelerSpyInterface()) spy->Unwatch(path.c_str(), model);
}

// Carries the search through the untyped argument of MatchFileRef. The path is borrowed and must
// outlive the walk.
struct FindRef {
  const std::u16string* path;
  CFileRef* found;
};

// Entities that are not file references count as no match; the first result recorded is returned
// through the struct, not through the return value.
long MatchFileRef(CEntity* entity, void* data) {
  auto* find = static_cast<FindRef*>(data);
  auto* ref = dynamic_cast<CFileRef*>(entity);
  if (!ref || ref->GetPathName() != *find->path) return 0;
  find->found = ref;
  return 1;
}

}  // namespace

// ---- MrvFileDataModel

MrvFileDataModel::MrvFileDataModel(PrjDataModel* model)
    : TsoDataModel(model), m_self(this, [](MrvFileDataModel*) {}) {
  // The construction's count; the destructor gives it back.
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
  LiveFileModels().push_back(this);
}

// Leaves the live list, then returns the count taken at construction, which may be the last one
// and take the panes down.
MrvFileDataModel::~MrvFileDataModel() {
  auto& live = LiveFileModels();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (CMrvDataServer* server = GetMrvDataServer()) server->ReleaseModelRef();
}

// Called for a project data model that goes away; file models linked to other projects keep their
// link.
void MrvFileDataModel::ForgetProjectDataModel(const MrvDataModel* model) {
  for (MrvFileDataModel* file : LiveFileModels()) {
    if (file->m_pProject == model) file->m_pProject = nullptr;
  }
}

unsigned long MrvFileDataModel::AddRef() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->AddModelRef();
  return TsoDataModel::AddRef();
}

// The server's count goes down first, because the base Release may destroy this object.
// Construction, AddRef, Release and destruction take one model's share of that count through 1, 2,
// 1 and 0.
unsigned long MrvFileDataModel::Release() {
  if (CMrvDataServer* server = GetMrvDataServer()) server->ReleaseModelRef();
  return TsoDataModel::Release();
}

// Reports no text: the buffer becomes an empty string if it has room for the terminator.
int MrvFileDataModel::GetTextInfo(wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = L'\0';
  return 0;
}

std::u16string MrvFileDataModel::FilePath() const {
  const PrjDataModel* record = GetPrjDataModel();
  return record ? record->GetPath() : std::u16string();
}

// The flag is cleared before the reload, so a Load reached from within it returns at once instead
// of reloading again.
void MrvFileDataModel::ReloadIfUnloaded() {
  if (!m_bUnloaded) return;
  m_bUnloaded = false;
  CMrvDataServer* server = GetMrvDataServer();
  const PrjDataModel* record = GetPrjDataModel();
  if (!server || !record) return;
  // A copy: reloading a project touches the server's lists.
  const std::vector<MrvDataModel*> loaded = server->GetLoaded();
  for (MrvDataModel* project : loaded) {
    const PrjDataModel* own = project->GetPrjDataModel();
    // Only the data models that share this file's project model are reloaded; other open projects
    // are left alone.
    if (own && own->GetProjectModel() == record->GetProjectModel()) project->Reload();
  }
}

int MrvFileDataModel::Load() {
  ReloadIfUnloaded();
  return 0;
}

// Frees nothing; it only marks the model so that the next Load reloads the project.
int MrvFileDataModel::Unload() {
  m_bUnloaded = true;
  return 0;
}

IStdModel* MrvFileDataModel::GetTclApplication() {
  return m_pProject ? m_pProject->GetTclApplication() : nullptr;
}

// ---- MrvRefDataModel

MrvRefDataModel::MrvRefDataModel(PrjDataModel* model) : MrvFileDataModel(model) {
  if (m_nKind < 0) m_nKind = RegisterDataKind("mrv ref model");
}

// The project's pointer is cleared only if it still names this model, as a newer one may have
// taken its place.
MrvRefDataModel::~MrvRefDataModel() {
  if (MrvDataModel* project = GetProjectDataModel(); project && project->GetRefDataModel() == this)
    project->SetRefDataModel(nullptr);
}

// Null if there is no project, no results or no quality model file; callers must test for it.
MrvQualityModelFileModel* MrvRefDataModel::GetFileModel() const {
  const MrvDataModel* project = GetProjectDataModel();
  CMvProject* results = project ? project->GetMrvProject() : nullptr;
  return results ? MrvWrapAs<MrvQualityModelFileModel>(results->GetQualityModelFile()) : nullptr;
}

int MrvRefDataModel::IsModified() { return TsoDataModel::IsModified(); }

int MrvRefDataModel::Load() {
  // Read before ReloadIfUnloaded, which clears the flag.
  const bool back = IsUnloaded();
  ReloadIfUnloaded();
  // After an unload the content comes back from the reload, so the model no longer counts as
  // modified. A Load without a preceding unload leaves the flag alone.
  if (back) SetModifiedFlag(0);
  m_bReadOnly = !CanWrite(FilePath());
  return 0;
}

int MrvRefDataModel::Save(const char16_t* path) {
  MrvQualityModelFileModel* fileModel = GetFileModel();
  CMvQualityModelFile* file = fileModel ? fileModel->GetQualityModelFile() : nullptr;
  if (!file || !path) return -1;
  const std::u16string asked = path;
  std::u16string target = asked;
  const std::u16string refFolder = nub::FromUtf8(plat::path::Join(plat::path::InstallDir(), "ref"));
  // A file directly in the installation's "ref" folder is a default file. Its save is redirected
  // to a file of the same name beside the project, provided the project holds a reference to it.
  if (SPathName(asked).GetDirectory() == refFolder) {
    MrvDataModel* project = GetProjectDataModel();
    PrjDataModel* record = project ? project->GetPrjDataModel() : nullptr;
    if (!record || record->GetSubKind() != 5) return -1;
    auto* workbenchProject = dynamic_cast<CProject*>(record->GetObjectW());
    if (!workbenchProject) return -1;
    FindRef find{&asked, nullptr};
    workbenchProject->MapFileRefs(&MatchFileRef, &find);
    if (find.found) {
      SPathName beside(SPathName(asked).GetTail());
      beside.MakeAbsolutePath(SPathName(record->GetPath()));
      target = beside;
      // The project's reference must follow the file to its new place, and the project is marked
      // modified because that reference is part of it.
      find.found->SetPathName(target.c_str());
      if (IStdEditableModel* editable = record->GetProjectModel()) editable->SetModifiedFlag(1);
      if (winkit::DialogDriver* dialogs = WkxGetDialogDriver()) {
        winkit::AskMessage(*dialogs, "Morvane",
                           plat::Format("You are not allowed to save the default file : \n\t\"%s\"."
                                        "\nYour modification are saved into the file :\n\t\"%s\"\n"
                                        "and your project is modified accordingly.",
                                        Utf8(asked).c_str(), Utf8(target).c_str()),
                           winkit::kOk);
      }
    }
  }
  const int result = file->Save(target.c_str());
  if (result == 0) SetModifiedFlag(0);
  // Only a redirected save moves the file watch from the old path to the new one for this model.
  if (target != asked) {
    if (IAtelerSpy* spy = WkxGetAtelerSpyInterface()) {
      spy->Suspend(asked.c_str());
      spy->Unwatch(asked.c_str(), this);
      spy->Watch(target.c_str(), this);
      spy->Resume(target.c_str());
    }
  }
  return result;
}

int MrvRefDataModel::OnActivate() {
  MrvQualityModelFileModel* file = GetFileModel();
  return file ? file->OnActivate() : 0;
}

int MrvRefDataModel::GetImage() { return MrvState().qualityFileImage; }

// ---- MrvDynDataModel

MrvDynDataModel::MrvDynDataModel(PrjDataModel* model) : MrvFileDataModel(model) {
  if (m_nKind < 0) m_nKind = RegisterDataKind("mrv dyn model");
}

MrvDynDataModel::~MrvDynDataModel() { Cache(nullptr); }

// The new wrapper is referenced before the old one is released. If both are the same object, the
// opposite order could destroy it in between.
void MrvDynDataModel::Cache(MrvDynamicFileModel* wrapper) {
  if (wrapper) wrapper->AddRef();
  if (m_pCached) m_pCached->Release();
  m_pCached = wrapper;
}

// Looked up by path on each call, so the answer follows the project's current results.
MrvDynamicFileModel* MrvDynDataModel::GetFileModel() const {
  const MrvDataModel* project = GetProjectDataModel();
  CMvProject* results = project ? project->GetMrvProject() : nullptr;
  const std::u16string path = FilePath();
  return results ? MrvWrapAs<MrvDynamicFileModel>(results->FindDynamicFile(path.c_str())) : nullptr;
}

int MrvDynDataModel::Load() {
  ReloadIfUnloaded();
  // Keeps a reference to the wrapper, so that Save still has a file to write when the project no
  // longer finds one under this path.
  Cache(GetFileModel());
  return 0;
}

int MrvDynDataModel::Save(const char16_t* path) {
  MrvDynamicFileModel* wrapper = GetFileModel();
  if (!wrapper) wrapper = m_pCached;
  CMvDynamicFile* file = wrapper ? wrapper->GetDynamicFile() : nullptr;
  if (!file || !path) {
    // Nothing was written: a Save As elsewhere fails; onto its own file there was nothing to do.
    return path && FilePath() == path ? 0 : -1;
  }
  CDynFile writer{SPathName(path)};
  writer.LinkToProject(file->GetProject());
  writer.SetDynamicFile(file);
  const int result = writer.Save();
  if (result == 0) {
    SetModifiedFlag(0);
    // The new path is recorded only after a successful write, so a failed save leaves the file
    // known by its old name.
    file->pathName = SPathName(path);
  }
  // Observers are told whether or not the write succeeded. The wrapper cannot be null here, since
  // the file was obtained from it.
  wrapper->UpdateAllObservers(nullptr, nullptr);
  return result;
}

int MrvDynDataModel::OnActivate() {
  MrvDynamicFileModel* file = GetFileModel();
  return file ? file->OnActivate() : 0;
}

int MrvDynDataModel::GetImage() { return MrvState().dynamicFileImage; }

// ---- MrvRstDataModel

MrvRstDataModel::MrvRstDataModel(PrjDataModel* model) : MrvFileDataModel(model) {
  if (m_nKind < 0) m_nKind = RegisterDataKind("mrv rst model");
  Unwatch(FilePath(), this);
}

// Taken from the shared strip: with base 40 the image is 50, and without a strip it is -1.
int MrvRstDataModel::GetImage() {
  const int base = MrvState().baseImage;
  return base < 0 ? -1 : base + 10;
}

// Repeats the unwatching done at construction before the base class reconnects.
void MrvRstDataModel::Reconnect() {
  Unwatch(FilePath(), this);
  MrvFileDataModel::Reconnect();
}
