// The computed-metric table, its binding to a project's metric base, and the engines'
// initialisation pass.
#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvdata/metricengine.h"
#include "mvdata/project.h"
#include "mvdata/values.h"

namespace {

// Rows answer this for a component of the wrong kind or one whose project lacks the engine.
// dc_calls differs: it answers -1 when it has nowhere to store, and reads this value in a slot as
// "not computed yet".
constexpr double kUndefined = kMvUndefinedValue;

// The wrappers exist for their return type: a pointer to a function returning CGraphMetrics* does
// not convert to one returning CMvMetricEngine*, which is what the table's engine field holds. The
// binding pass only tests their result against null.
CMvMetricEngine* InheritanceEngine(CMvProject* p) { return GetInheritanceGraphMetrics(p); }
CMvMetricEngine* CallEngine(CMvProject* p) { return GetCallGraphMetrics(p); }
CMvMetricEngine* ControlEngine(CMvProject* p) {
  return CControlGraphMetrics::GetCtrlGraphMetrics(p);
}

// The engine a compute function works with; null (the caller answers undefined) for a component
// without project, or whose project has no such engine: a metric base can be shared by projects
// that were not all given engines.
template <class Getter>
auto EngineOf(CMvComponent* c, Getter getter) -> decltype(getter(nullptr)) {
  // The engine is looked up on every call, not kept with the metric, so one routine serves
  // whichever project the component belongs to.
  CMvProject* project = c ? c->GetProject() : nullptr;
  return project ? getter(project) : nullptr;
}

// The graph engine that the application sums use: the call graph's when there is one.
CGraphMetrics* SumEngine(CMvProject* project) {
  // The inheritance engine is the fallback because a cpp or java project without the audit or rule
  // module may have no call-graph engine, yet still needs ap_func and ap_vg.
  CGraphMetrics* engine = GetCallGraphMetrics(project);
  return engine ? engine : GetInheritanceGraphMetrics(project);
}

// op gets a reference, so the lambdas in the table need no null check of their own; a missing
// engine ends here as undefined.
template <class Op>
double OnGraph(CMvComponent* c, CGraphMetrics* (*getter)(CMvProject*), Op op) {
  CGraphMetrics* engine = EngineOf(c, getter);
  return engine ? op(*engine) : kUndefined;
}
template <class Op>
double OnControl(CMvComponent* c, Op op) {
  CControlGraphMetrics* engine = EngineOf(c, &CControlGraphMetrics::GetCtrlGraphMetrics);
  return engine ? op(*engine) : kUndefined;
}

// A negative complexity is reported as 0: -1 gives 0.0, while 7 gives 7.0. Undefined is left to
// components that are not functions.
double Clamped(int complexity) { return complexity < 0 ? 0.0 : complexity; }

}  // namespace

// A macro, not a function taking m, because the outer lambda must capture nothing to convert to
// the plain function pointer in the compute field. The mnemonic is pasted in as a literal; only
// the inner lambda captures c.
#define MV_INHERITANCE_ROW(m)                                                           \
  {                                                                                     \
    m, 2, &InheritanceEngine, [](CMvComponent* c) {                                     \
      return OnGraph(c, &GetInheritanceGraphMetrics,                                    \
                     [c](CGraphMetrics& e) { return e.StoredApplicationValue(c, m); }); \
    }                                                                                   \
  }
// The engine field and the getter inside the lambda must name the same registry: the first decides
// whether the row is bound, the second finds the engine at each call.
#define MV_CALL_APPLICATION_ROW(m)                                                      \
  {                                                                                     \
    m, 2, &CallEngine, [](CMvComponent* c) {                                            \
      return OnGraph(c, &GetCallGraphMetrics,                                           \
                     [c](CGraphMetrics& e) { return e.StoredApplicationValue(c, m); }); \
    }                                                                                   \
  }
// Scope 0, so the metric is looked up among those of functions; the two macros above use 2, the
// application's.
#define MV_CALL_FUNCTION_ROW(m)                                                      \
  {                                                                                  \
    m, 0, &CallEngine, [](CMvComponent* c) {                                         \
      return OnGraph(c, &GetCallGraphMetrics,                                        \
                     [c](CGraphMetrics& e) { return e.StoredFunctionValue(c, m); }); \
    }                                                                                \
  }

// The order of the rows is the order in which they are bound; keep it here alone.
const ComputedMetricEntry ComputedMetricTable[46] = {
    MV_INHERITANCE_ROW(u"ap_inhg_levl"),
    MV_INHERITANCE_ROW(u"ap_inhg_node"),
    MV_INHERITANCE_ROW(u"ap_inhg_root"),
    MV_INHERITANCE_ROW(u"ap_inhg_leaf"),
    MV_INHERITANCE_ROW(u"ap_inhg_maxin"),
    MV_INHERITANCE_ROW(u"ap_inhg_maxout"),
    MV_INHERITANCE_ROW(u"ap_inhg_maxdeg"),
    MV_INHERITANCE_ROW(u"ap_inhg_edge"),
    MV_INHERITANCE_ROW(u"ap_inhg_pc"),
    MV_INHERITANCE_ROW(u"ap_inhg_cpx"),
    MV_INHERITANCE_ROW(u"ap_inhg_uri"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_levl"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_node"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_leaf"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_root"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_maxin"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_maxout"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_maxdeg"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_edge"),
    MV_CALL_APPLICATION_ROW(u"ap_cg_cycle"),
    {u"ap_func", 2, nullptr,
     [](CMvComponent* c) {
       // The row's engine field is null because either graph engine will do; the binding pass then
       // asks only that one of them exists.
       return OnGraph(c, &SumEngine, [c](CGraphMetrics& e) { return e.ApFunc(c); });
     }},
    {u"ap_clas", 2, &InheritanceEngine,
     [](CMvComponent* c) {
       return OnGraph(c, &GetInheritanceGraphMetrics,
                      [c](CGraphMetrics& e) { return e.ApClas(c); });
     }},
    {u"ap_vg", 2, nullptr,
     [](CMvComponent* c) {
       return OnGraph(c, &SumEngine, [c](CGraphMetrics& e) { return e.ApVg(c); });
     }},
    {u"dc_calling", 0, &CallEngine,
     [](CMvComponent* c) {
       return OnGraph(c, &GetCallGraphMetrics, [c](CGraphMetrics& e) { return e.DcCalling(c); });
     }},
    MV_CALL_FUNCTION_ROW(u"IND_CALLS"),
    MV_CALL_FUNCTION_ROW(u"NODES"),
    MV_CALL_FUNCTION_ROW(u"EDGES"),
    MV_CALL_FUNCTION_ROW(u"cg_levels"),
    MV_CALL_FUNCTION_ROW(u"cg_hiercpx"),
    MV_CALL_FUNCTION_ROW(u"cg_strucpx"),
    MV_CALL_FUNCTION_ROW(u"cg_testab"),
    MV_CALL_FUNCTION_ROW(u"cg_entropy"),
    {u"ct_path", 0, &ControlEngine,
     [](CMvComponent* c) {
       // The first call stores the count and later calls return it. A function without statements
       // answers 0 and stores nothing; a closure total of 0 becomes 1.
       return OnControl(c, [c](CControlGraphMetrics& e) { return e.CalculatePATH(c); });
     }},
    {u"cl_fpriv_path", 1, &ControlEngine,
     [](CMvComponent* c) {
       // The three path rows share one computation: whichever is asked first sums the class's
       // methods by access and stores all three. In the method names, LMPI is private, LMPO
       // protected and LMPU public.
       return OnControl(c, [c](CControlGraphMetrics& e) { return e.CalculateLMPIPATH(c); });
     }},
    {u"cl_fprot_path", 1, &ControlEngine,
     [](CMvComponent* c) {
       return OnControl(c, [c](CControlGraphMetrics& e) { return e.CalculateLMPOPATH(c); });
     }},
    {u"cl_fpubl_path", 1, &ControlEngine,
     [](CMvComponent* c) {
       return OnControl(c, [c](CControlGraphMetrics& e) { return e.CalculateLMPUPATH(c); });
     }},
    {u"cl_wmc", 1, &ControlEngine,
     [](CMvComponent* c) {
       return OnControl(c, [c](CControlGraphMetrics& e) { return e.CalculateCL_WMC(c); });
     }},
    {u"dc_calls", 0, nullptr, &ComputeDcCalls},
    {u"ESS_CPX", 0, nullptr,
     [](CMvComponent* c) {
       // The kind test must come before the cast, which checks nothing at run time. The rows below
       // follow the same pattern for applications and modules.
       return c && c->IsFctComponent() ? Clamped(static_cast<CMvFctComponent*>(c)->ComputeESSCPX())
                                       : kUndefined;
     }},
    {u"DES_CPX", 0, nullptr,
     [](CMvComponent* c) {
       return c && c->IsFctComponent() ? Clamped(static_cast<CMvFctComponent*>(c)->ComputeDESCPX())
                                       : kUndefined;
     }},
    {u"ap_line", 2, nullptr,
     [](CMvComponent* c) {
       return c && c->IsApplication() ? static_cast<CMvApplication*>(c)->ComputeLcLine()
                                      : kUndefined;
     }},
    {u"ap_interf_func", 2, nullptr,
     [](CMvComponent* c) {
       return c && c->IsApplication() ? static_cast<CMvApplication*>(c)->ComputeInterfFunc()
                                      : kUndefined;
     }},
    {u"ap_stat", 2, nullptr,
     [](CMvComponent* c) {
       return c && c->IsApplication() ? static_cast<CMvApplication*>(c)->ComputeLcStat()
                                      : kUndefined;
     }},
    {u"ap_npm", 2, nullptr,
     [](CMvComponent* c) {
       return c && c->IsApplication() ? static_cast<CMvApplication*>(c)->ComputeClFuncPubl()
                                      : kUndefined;
     }},
    {u"md_stat", 3, nullptr,
     [](CMvComponent* c) {
       return c && c->IsModule() ? static_cast<CMvModule*>(c)->ComputeLcStat() : kUndefined;
     }},
    {nullptr, 0, nullptr, nullptr},
};

#undef MV_INHERITANCE_ROW
#undef MV_CALL_APPLICATION_ROW
#undef MV_CALL_FUNCTION_ROW

// ---- dc_calls

double ComputeDcCalls(CMvComponent* component) {
  CMvProject* project = component ? component->GetProject() : nullptr;
  CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  if (!base || !component->IsFctComponent()) return -1.0;
  const int index = base->GetBasicMetricIndex(u"dc_calls", 0, false);
  CMvMetricValues* values = component->GetMetricValues();
  // The callees are not counted when there is nowhere to keep the result, so -1 says nothing about
  // how many there are.
  if (index == -1 || !values) return -1.0;
  bool present = false;
  const float stored = values->GetMetricValue(index, present);
  // The value decides, not present: a slot holding the undefined value is computed again, while a
  // stored 0 is returned as it is.
  if (stored != kUndefined) return stored;
  const auto calls =
      static_cast<float>(static_cast<CMvFctComponent*>(component)->GetCallingCount());
  values->AddMetricValueInPosition(calls, index);
  return calls;
}

void ComputeDrctCalls(CMvProject* project) {
  CMvMetricBase* base = project ? project->GetMetricBase() : nullptr;
  // The index depends only on the metric base, so one lookup serves the whole loop.
  const int index = base ? base->GetBasicMetricIndex(u"dc_calls", 0, false) : -1;
  if (index == -1) return;
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (!(c->IsFunction() || c->IsMethod()) || c->IsExternal()) continue;
    const SString language(c->GetLanguageName());
    // This ends the pass instead of skipping one function. With functions in the order Java, C,
    // Java, only the first is stored here; the others get their value when ComputeDcCalls is asked
    // for them.
    if (language == u"C" || language == u"C++") return;
    CMvMetricValues* values = c->GetMetricValues();
    bool present = false;
    // Only slots still undefined are filled, so repeating the pass keeps earlier values.
    if (values && values->GetMetricValue(index, present) == kUndefined)
      values->AddMetricValueInPosition(
          static_cast<float>(static_cast<CMvFctComponent*>(c)->GetCallingCount()), index);
  }
}

// ---- initialisation pass

void RunMetricEngineInit(CMvProject* project, const MvMetricEngineSetup& setup) {
  if (!project) return;
  // The lists come first because the path counts load their matrices from them. Functions whose
  // lists exist are left alone, so the pass can run again on the same project.
  for (MvPosition p = project->GetFirstComponentPosition(); p;) {
    CMvComponent* c = project->GetNextComponent(p);
    if (c->IsFctComponent()) CSuccessorBuilder(static_cast<CMvFctComponent*>(c)).Build();
  }

  auto objectOriented = [](const SString& l) { return l == u"cpp" || l == u"java"; };
  // One matching language is enough. The spelling here is "cpp", unlike the "C++" that
  // ComputeDrctCalls compares with a component's language name.
  if (objectOriented(setup.language) || objectOriented(setup.engineLanguage)) {
    // Each engine is linked only when its registry has none for the project, so a second run keeps
    // the existing ones.
    if (setup.auditOrRule && !GetCallGraphMetrics(project)) LinkCallGraphMetrics(project);
    if (!GetInheritanceGraphMetrics(project)) LinkInheritanceGraphMetrics(project);
  } else if (!GetCallGraphMetrics(project)) {
    LinkCallGraphMetrics(project);
  }
  if (!CControlGraphMetrics::GetCtrlGraphMetrics(project))
    CControlGraphMetrics::LinkCtrlGraphMetrics(project);

  if (CMvMetricBase* base = project->GetMetricBase()) {
    const bool graphEngine =
        GetCallGraphMetrics(project) != nullptr || GetInheritanceGraphMetrics(project) != nullptr;
    // The loop ends at the null mnemonic of the last row, so that row must stay last.
    for (const ComputedMetricEntry* row = ComputedMetricTable; row->mnemonic; ++row) {
      CMvBasicMetric* metric = base->FindBasicMetric(row->mnemonic, row->scope, nullptr);
      if (!metric) continue;
      // For a java project without audit or rule and with no call-graph engine yet, the eleven
      // ap_inhg_* rows and ap_clas are bound, while the ap_cg_* rows, dc_calling and the
      // per-function call rows are passed over. Rows without an engine of their own need just one
      // graph engine.
      if (row->engine ? row->engine(project) != nullptr : graphEngine)
        metric->SetComputeRoutine(row->compute);
    }
  }

  if (!setup.compute) return;
  if (MetricSwitchOn(kMvSwitchNPath)) CalculateNPATH(project);
  // Used without a null check: the linking step above has to leave an engine registered.
  CControlGraphMetrics* control = CControlGraphMetrics::GetCtrlGraphMetrics(project);
  // ct_path goes before the class sums, which then read stored values; a method still undefined is
  // computed on the way.
  control->CalculatePath();
  control->CalculateOtherNPath();
  ComputeDrctCalls(project);
}
