// The API root's project list and its metric-engine binding.
#include "mvdata/apibase.h"

#include "mvdata/component.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "tclbridge/tclbridge.h"

CMvApiBase::CMvApiBase(CProject* project) : m_pProject(project) {}

CMvApiBase::~CMvApiBase() {
  TclForgetObject(this);
  m_pProject = nullptr;
  while (CMvProject* project = GetDefaultProject()) {
    UnlinkProject(project);
    delete project;
  }
}

int CMvApiBase::GetKind() const { return mvkind::kApiBase; }

void CMvApiBase::AddProject(CMvProject* project) { m_projects.AddTail(project); }
void CMvApiBase::RemoveProject(CMvProject* project) { m_projects.Remove(project); }

void CMvApiBase::LinkProject(CMvProject* project) {
  AddProject(project);
  project->SetApiBase(this);
}

void CMvApiBase::UnlinkProject(CMvProject* project) {
  RemoveProject(project);
  project->UnsetApiBase();
}

bool CMvApiBase::ProjectPresent(CMvProject* project) const { return m_projects.IsPresent(project); }
int CMvApiBase::GetProjectCount() const { return m_projects.GetCount(); }
MvPosition CMvApiBase::GetFirstProjectPosition() const { return m_projects.GetHeadPosition(); }
CMvProject* CMvApiBase::GetNextProject(MvPosition& position) const {
  return m_projects.GetNext(position);
}

int CMvApiBase::MapProjects(MvMapCallback callback, void* data) {
  for (MvPosition p = GetFirstProjectPosition(); p;) {
    if (const int r = callback(GetNextProject(p), data)) return r;
  }
  return 0;
}

CMvProject* CMvApiBase::GetDefaultProject() const {
  MvPosition p = GetFirstProjectPosition();
  return p ? GetNextProject(p) : nullptr;
}

CMvMetricBase* CMvApiBase::GetMetricBase() const {
  CMvProject* project = GetDefaultProject();
  return project ? project->GetMetricBase() : nullptr;
}

CMvProject* CMvApiBase::LoadProject(const char16_t* /*path*/) { return nullptr; }

int CMvApiBase::GetProjectStringProp(const char16_t*, SString& out) {
  out.clear();
  return 1;
}
int CMvApiBase::GetProjectBoolProp(const char16_t*) { return 0; }
int CMvApiBase::GetProjectStringListProp(const char16_t*, SVector<SString>&) { return 1; }
int CMvApiBase::ModuleActivated(const char16_t*) { return 0; }

void CMvApiBase::InitMetricEngine(CMvProject* project, bool compute) {
  if (!project) return;
  MvMetricEngineSetup setup;
  GetProjectStringProp(u"api::get_project_language ", setup.language);
  project->GetStringProp(u"api::%s::get_ala_language ", setup.engineLanguage);
  setup.auditOrRule = ModuleActivated(u"audit") || ModuleActivated(u"rule");
  setup.compute = compute;
  RunMetricEngineInit(project, setup);
}

void MvInitMetricEngineFromScript(CMvApiBase* root, CMvProject* project, int flag,
                                  bool /*unused*/) {
  root->InitMetricEngine(project, (flag & 0xff) != 0);
}
