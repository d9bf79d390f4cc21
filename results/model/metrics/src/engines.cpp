// The engines' common value store, their registries, the debug switches and the graph values
// that need no walk.
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/values.h"
#include "nubbase/format.h"

namespace {

// The static lives inside the function, so it exists at its first use, even from another static
// initialiser. The reference lets the setter and the reader share one int.
int& Switches() {
  static int switches = 0;
  return switches;
}
// SetMetricSwitches masks with this, so a new switch has no effect until its bit is added here.
constexpr int kSwitchBits = kMvSwitchGraphDump | kMvSwitchSuccessorDump | kMvSwitchClassPathDump |
                            kMvSwitchNPath | kMvSwitchPathDump | kMvSwitchCallMetricsDump;

// Whatever enters a registry for a project leaves it with the project.
void UnlinkWithProject(CMvProject* project) {
  if (project) project->AddReleaseHook(&UnlinkMetricEngines);
}

// Get...: a project without entry gets one with no engine.
template <class E>
E* Lookup(MMap<CMvProject*, E*>& registry, CMvProject* project) {
  // The hook comes first because the index below inserts an entry even for a plain query, and that
  // entry must not outlive the project.
  UnlinkWithProject(project);
  return registry[project];
}
// The extra arguments are what the constructor takes after the project: nothing for
// CControlGraphMetrics, the graph kind for CGraphMetrics. The registry owns the new engine until
// Unlink deletes it.
template <class E, class... A>
void Link(MMap<CMvProject*, E*>& registry, CMvProject* project, A... args) {
  UnlinkWithProject(project);
  registry[project] = new E(project, args...);
}
template <class E>
void Unlink(MMap<CMvProject*, E*>& registry, CMvProject* project) {
  E* engine = nullptr;
  // Lookup only reports what is there. The key is removed even when no engine was linked, since a
  // query alone leaves an entry holding null.
  if (registry.Lookup(project, engine)) delete engine;
  registry.RemoveKey(project);
}

}  // namespace

void SetMetricSwitches(int mask, bool on) {
  mask &= kSwitchBits;
  Switches() = on ? Switches() | mask : Switches() & ~mask;
}

bool MetricSwitchOn(int bit) { return (Switches() & bit) != 0; }

MvDebugFile OpenDebugFile(const CMvProject* project, const char16_t* name, const char* mode) {
  if (!project) return nullptr;
  // The name is taken relative to the project's path. A failed open gives an empty handle, as a
  // null project does, so callers test it before writing.
  SPathName path(name);
  path.MakeAbsolutePath(project->GetPathName());
  return MvDebugFile(std::fopen(nub::ToUtf8(path).c_str(), mode));
}

// ---- value store

CMvMetricEngine::CMvMetricEngine(CMvProject* project)
    : m_pProject(project), m_pMetricBase(project ? project->GetMetricBase() : nullptr) {}

void CMvMetricEngine::SetValues(CMvComponent* component, const char16_t* mnemonic, double value,
                                int scope) {
  CMvMetricValues* values = component ? component->GetMetricValues() : nullptr;
  if (!values || !m_pMetricBase) return;
  const int index = m_pMetricBase->GetBasicMetricIndex(mnemonic, scope, false);
  // Values are narrowed to float, so a later read can differ slightly from the double passed in.
  // Index -1 means the base has no such mnemonic in this scope, and the value is dropped silently.
  if (index != -1) values->AddMetricValueInPosition(static_cast<float>(value), index);
}

double CMvMetricEngine::GetValues(CMvComponent* component, const char16_t* mnemonic, int scope,
                                  bool& present) const {
  // Cleared first so that callers can tell the -1.0 of the early exits from a stored -1.0.
  present = false;
  const CMvMetricValues* values = component ? component->GetMetricValues() : nullptr;
  if (!values || !m_pMetricBase) return -1.0;
  const int index = m_pMetricBase->GetBasicMetricIndex(mnemonic, scope, false);
  if (index == -1) return -1.0;
  return values->GetMetricValue(index, present);
}

// ---- registries

MMap<CMvProject*, CControlGraphMetrics*>& CControlGraphMetrics::Registry() {
  static MMap<CMvProject*, CControlGraphMetrics*> registry(31);
  return registry;
}
CControlGraphMetrics* CControlGraphMetrics::GetCtrlGraphMetrics(CMvProject* project) {
  return Lookup(Registry(), project);
}
void CControlGraphMetrics::LinkCtrlGraphMetrics(CMvProject* project) { Link(Registry(), project); }
void CControlGraphMetrics::UnlinkCtrlGraphMetrics(CMvProject* project) {
  Unlink(Registry(), project);
}

MMap<CMvProject*, CGraphMetrics*>& CallGraphRegistry() {
  static MMap<CMvProject*, CGraphMetrics*> registry(31);
  return registry;
}
// Kept apart from the call-graph registry because both hold CGraphMetrics under the same project
// key.
MMap<CMvProject*, CGraphMetrics*>& InheritanceGraphRegistry() {
  static MMap<CMvProject*, CGraphMetrics*> registry(31);
  return registry;
}
CGraphMetrics* GetCallGraphMetrics(CMvProject* project) {
  return Lookup(CallGraphRegistry(), project);
}
void LinkCallGraphMetrics(CMvProject* project) {
  Link(CallGraphRegistry(), project, CGraphMetrics::kCallGraph);
}
void UnlinkCallGraphMetrics(CMvProject* project) { Unlink(CallGraphRegistry(), project); }
CGraphMetrics* GetInheritanceGraphMetrics(CMvProject* project) {
  return Lookup(InheritanceGraphRegistry(), project);
}
void LinkInheritanceGraphMetrics(CMvProject* project) {
  Link(InheritanceGraphRegistry(), project, CGraphMetrics::kInheritance);
}
void UnlinkInheritanceGraphMetrics(CMvProject* project) {
  Unlink(InheritanceGraphRegistry(), project);
}

void UnlinkMetricEngines(CMvProject* project) {
  // This also runs as the release hook, possibly after an explicit unlink; Unlink deletes only an
  // engine it finds.
  CControlGraphMetrics::UnlinkCtrlGraphMetrics(project);
  UnlinkCallGraphMetrics(project);
  UnlinkInheritanceGraphMetrics(project);
}
