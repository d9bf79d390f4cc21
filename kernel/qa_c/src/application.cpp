// Application metrics: the function total of every application and, for C++, the class totals,
// the six object-oriented design factors and the lack-of-cohesion view (AuditC_LocmTable), computed
// from the class table while the last module is current.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <platform/file.h>
#include <qa/audit.h>
#include <syn_c/c_formalism.h>
#include <vql/view_table.h>

#include "context_parts.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"

namespace {

struct Totals {
  int classes = 0, coupling = 0, nonAbstractMethods = 0;
  float mhf = 0, ahf = 0, mif = 0, aif = 0, pof = 0, cof = 0;
};

struct ApplFamily {
  Totals totals;
  bool computed = false;  // set by the release that ends every module before the first compute
};

struct ApplMetric : AuditMetricS {
  ApplFamily* family;
};

ApplFamily& Of(AuditMetricS* record) { return *static_cast<ApplMetric*>(record)->family; }

using Defined = std::vector<AuditCDefinedMethodS*>;

Defined DefinedMethods(AuditCClassS* c) {
  Defined records;
  Hash_IteratorS it{};
  if (c->definedMethods != nullptr)
    for (Hash_EntryP e = Hash_First(c->definedMethods, &it); e != nullptr; e = Hash_Next(&it))
      records.push_back(static_cast<AuditCDefinedMethodS*>(e->value));
  return records;
}

bool Holds(Hash_TableP table, const char* key) {
  static char absent;
  return table != nullptr && Hash_GetDefault(key, table, &absent) != &absent;
}

// 1 - (attribute, method) pairs where the method uses the attribute / (A x M); a method also
// uses what the methods it calls use.
float ClassLocm(AuditCClassS* c) {
  long a = c->dataPrivate + c->dataPublic + c->dataProtected;
  long m = c->funcPrivate + c->funcPublic + c->funcProtected;
  if (a * m == 0) return 1.0f;
  Defined defined = DefinedMethods(c);
  for (AuditCDefinedMethodS* caller : defined) {
    for (int i = 0; i < caller->calledMethods.count; ++i) {
      const char* name = static_cast<const char*>(caller->calledMethods.items[i]);
      for (AuditCDefinedMethodS* callee : defined) {
        if (callee->shortName == nullptr || std::strcmp(callee->shortName, name) != 0) continue;
        if (callee != caller && callee->usedVariables != nullptr) {
          Hash_IteratorS it{};
          std::vector<const char*> names;
          for (Hash_EntryP e = Hash_First(callee->usedVariables, &it); e != nullptr;
               e = Hash_Next(&it))
            names.push_back(static_cast<const char*>(e->key));
          for (const char* v : names)
            if (!Holds(caller->usedVariables, v))
              Hash_Put(v, reinterpret_cast<void*>(1), caller->usedVariables);
        }
        break;
      }
    }
  }
  long used = 0;
  for (Hash_TableP attributes :
       {c->privateAttributes, c->protectedAttributes, c->publicAttributes}) {
    if (attributes == nullptr) continue;
    Hash_IteratorS it{};
    for (Hash_EntryP e = Hash_First(attributes, &it); e != nullptr; e = Hash_Next(&it))
      for (AuditCDefinedMethodS* d : defined)
        if (Holds(d->usedVariables, static_cast<const char*>(e->key))) ++used;
  }
  return static_cast<float>(1.0 - static_cast<double>(used) / static_cast<double>(a * m));
}

// Writes the lack-of-cohesion table whole or not at all; false when it cannot be written. Not
// flushed to the disk: the run's summary reads it and removes it, and the wait for the disk took
// a fortieth of a large module's run.
bool WriteLocm(const std::vector<AuditCClassS*>& classes, const std::string& path) {
  std::ostringstream out;
  out << "VQL VIEW\nCOLUMNS 4\nmodule\tstart\tstop\tcl_locm\t\n"
         "string\tinteger\tinteger\tnumber\t\nDATA\n";
  for (AuditCClassS* c : classes) {
    char value[64];
    std::snprintf(value, sizeof value, "%f", static_cast<double>(c->lackOfCohesion));
    out << plat::audit::QuoteText(c->module != nullptr ? c->module : "") << '\t' << c->start << '\t'
        << c->end << '\t' << value << '\n';
  }
  return plat::ReplaceFile(path, out.str());
}

void DesignFactors(Totals& t) {
  t = Totals{};
  std::vector<AuditCClassS*> classes = qa_c::ClassRecords();
  long methods = 0, attributes = 0, polyDenominator = 0;
  for (AuditCClassS* c : classes) {
    ++t.classes;
    t.coupling += c->callpe + c->dataClass;
    int m = c->funcPrivate + c->funcPublic + c->funcProtected;
    t.nonAbstractMethods += m - c->funcPure;
    methods += m;
    attributes += c->dataPrivate + c->dataPublic + c->dataProtected;
    polyDenominator += static_cast<long>(m - c->overriddenMethods) * c->descendants;
    c->lackOfCohesion = ClassLocm(c);
  }
  std::string path =
      std::string(auditC_contents.dataDir != nullptr ? auditC_contents.dataDir : ".") + "/" +
      AuditC_LocmTable();
  if (!WriteLocm(classes, path)) {
    qa_c::History("audit_c:OpenFileError", {path.c_str()});
    t = Totals{};
    return;
  }
  long tc = t.classes;
  if (tc == 0) return;
  double mh = 0, ah = 0, mi = 0, ai = 0, polyNumerator = 0, coupled = 0;
  for (AuditCClassS* c : classes) {
    double h =
        tc == 1 ? 1.0 : 1.0 - static_cast<double>(c->descendants) / static_cast<double>(tc - 1);
    mh += c->funcPrivate + h * c->funcProtected;
    ah += c->dataPrivate + h * c->dataProtected;
    mi += c->inheritedMethods;
    ai += c->inheritedAttributes;
    coupled += c->usedClasses;
    polyNumerator += c->overriddenMethods;
  }
  t.mhf = methods != 0 ? static_cast<float>(mh / methods) : 0.0f;
  t.mif = methods != 0 ? static_cast<float>(mi / (methods + mi)) : 0.0f;
  t.ahf = attributes != 0 ? static_cast<float>(ah / attributes) : 0.0f;
  t.aif = attributes != 0 ? static_cast<float>(ai / (attributes + ai)) : 0.0f;
  t.pof = polyDenominator != 0 ? static_cast<float>(polyNumerator / polyDenominator) : 1.0f;
  t.cof = tc == 1 ? 0.0f : static_cast<float>(coupled / static_cast<double>(tc * (tc - 1)));
}

// The class words the totals read are stored module by module by the class, data and
// inheritance families as they compute: they compute here too, selected or not, so that the
// totals do not depend on what else was selected. Each family computes once a module.
void FillClassWords() {
  const std::pair<int, const char*> feeders[] = {{auditC_classLevel, "cl_func_priv"},
                                                 {auditC_functionLevel, "dc_callpe"},
                                                 {auditC_classLevel, "cl_func_inh"}};
  for (const auto& [level, name] : feeders)
    if (AuditMetricS* metric = AuditMetric_FromName(level, name, nullptr);
        metric != nullptr && metric->compute != nullptr)
      metric->compute(metric);
}

void Compute(AuditMetricS* record) {
  ApplFamily& f = Of(record);
  if (!f.computed) return;
  f.computed = false;
  if (auditC_Language == 1) FillClassWords();
  if (auditC_Language == 1 && auditC_contents.lastModule) DesignFactors(f.totals);
  auditC_contents.functionTotal += auditC_contents.functionItems.count;
}

void Release(AuditMetricS* record) { Of(record).computed = true; }

// The C++ members read the class table and the words the class-relation graph stores in it:
// selected, they select the contexts that fill them instead of reading 0 from an empty table.
int Parameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  if (auditC_Language == 1 && (phase == 0 || phase == 1))
    for (const char* name : {"browser", "inheritance_graph"})
      if (AuditContextS* context = AuditContext_FromName(name, nullptr)) context->selected = 1;
  return AuditCMetric_ResetMinmax(record, format, value, phase);
}

Audit_Word FloatBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

Audit_Word Value(AuditMetricS* record, void*) {
  const Totals& t = Of(record).totals;
  const char* n = std::strlen(record->name) > 3 ? record->name + 3 : "";
  if (std::strcmp(n, "func") == 0) return auditC_contents.functionTotal;
  if (std::strcmp(n, "clas") == 0) return t.classes;
  if (std::strcmp(n, "cbo") == 0) return t.coupling;
  if (std::strcmp(n, "nmm") == 0) return t.nonAbstractMethods;
  const std::pair<const char*, float> factors[] = {{"mhf", t.mhf}, {"ahf", t.ahf}, {"mif", t.mif},
                                                   {"aif", t.aif}, {"pof", t.pof}, {"cof", t.cof}};
  for (const auto& [name, value] : factors)
    if (std::strcmp(n, name) == 0) return FloatBits(value);
  return 0;  // ap_cyclo and any other name
}

}  // namespace

std::string AuditC_LocmTable() { return "locm." + std::to_string(::getpid()) + ".dat"; }

void AuditCAppl_Declare() {
  // The family lives for the whole process.
  auto* f = new ApplFamily;
  struct Member {
    const char* name;
    bool real, cxx;
  } members[] = {{"ap_func", false, false}, {"ap_cyclo", false, false}, {"ap_clas", false, true},
                 {"ap_cbo", false, true},   {"ap_nmm", false, true},    {"ap_mhf", true, true},
                 {"ap_ahf", true, true},    {"ap_mif", true, true},     {"ap_aif", true, true},
                 {"ap_pof", true, true},    {"ap_cof", true, true}};
  for (const auto& [name, real, cxx] : members) {
    if (cxx && auditC_Language != 1) continue;
    auto* metric = new ApplMetric{};
    metric->family = f;
    AuditMetric_Declare(metric, name, AuditCMetric_String,
                        cxx ? Parameter : AuditCMetric_ResetMinmax, Compute, Release, Value,
                        AuditCMetric_CheckBounds, auditC_applicationLevel,
                        real ? query_NumberType : query_IntegerType);
  }
}

namespace {

// The methods defined in the application: in a class body, or outside it under a qualifier
// that names a class of the class table.
struct MdfFamily {
  int count = 0;  // never reset: the run's total
  bool computed = false;
};

struct MdfMetric : AuditMetricS {
  MdfFamily* family;
};

MdfFamily& Mdf(AuditMetricS* record) { return *static_cast<MdfMetric*>(record)->family; }

bool IsMethodDefinition(VTP_TreeP function) {
  VTP_TreeP parent = VTP_TreeUp(function);
  if (parent == nullptr) return false;
  if (parent->op == C_1_op_component_decl_list) {
    VTP_TreeP grandparent = VTP_TreeUp(parent);
    return grandparent != nullptr && grandparent->op == C_1_op_class_decls_section;
  }
  char* qualifier = AuditC_QualifiedName(function);
  std::string name = qualifier != nullptr ? qualifier : "";
  if (qualifier != nullptr) Audit_StrFree(qualifier);
  VTP_TreeP above = VTP_TreeUp(parent);
  if (parent->op == C_1_op_extdefs && above != nullptr && above->op == C_1_op_namespace_def) {
    char* space = AuditC_QualifiedName(above);
    name = std::string(space != nullptr ? space : "") + "::" + name;
    if (space != nullptr) Audit_StrFree(space);
  }
  return AuditC_GetClass(name.c_str()) != nullptr;
}

void MdfCompute(AuditMetricS* record) {
  MdfFamily& f = Mdf(record);
  if (!f.computed) return;
  f.computed = false;
  const TListS& functions = auditC_contents.functionItems;
  for (int i = 0; i < functions.count; ++i)
    if (IsMethodDefinition(static_cast<VTP_TreeP>(functions.items[i]))) ++f.count;
}

void MdfRelease(AuditMetricS* record) { Mdf(record).computed = true; }

Audit_Word MdfValue(AuditMetricS* record, void*) { return Mdf(record).count; }

// No bounds: the value list holds the selected name alone. The count reads class names, so
// the browser comes with it.
int MdfParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  Mdf(record).computed = true;
  if (phase == 0 || phase == 1) {
    if (value == nullptr || value->count != 1) return 1;
    if (AuditContextS* browser = AuditContext_FromName("browser", nullptr)) browser->selected = 1;
  }
  AuditCMetric_ResetFormat(record, format, phase);
  return 0;
}

}  // namespace

void AuditCMdf_Declare() {
  // The family lives for the whole process.
  auto* metric = new MdfMetric{};
  metric->family = new MdfFamily;
  AuditMetric_Declare(metric, "ap_mdf", AuditCMetric_Name, MdfParameter, MdfCompute, MdfRelease,
                      MdfValue, AuditCMetric_CheckBounds, auditC_applicationLevel,
                      query_IntegerType);
}
