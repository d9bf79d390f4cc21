// Reading a metric file into the project: only what is still unknown or undefined is filled.
#include "mvdata/metricfile.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/values.h"

namespace {

// Merges a metric file into an existing project. The reader passes each record through
// kMetricTable to a handler of CMetricFileReader. Definition rows fill maps from the file's
// identities to internal codes, and instance rows use those maps to find or create source files
// and components, then attach attributes, values and relations. SetProject must come before Load.
// Class rows must precede the attributes, relations and instances that name them, while metric
// values may arrive before their component and wait in m_pending.
constexpr std::array<AsnAttribute, 2> kNamed = {{{"identity", kAsnOid}, {"name", kAsnString}}};
constexpr std::array<AsnAttribute, 4> kClassed = {
    {{"identity", kAsnOid}, {"name", kAsnString}, {"class", kAsnOid}, {"type", kAsnOid}}};
constexpr std::array<AsnAttribute, 4> kRelation = {
    {{"identity", kAsnOid}, {"name", kAsnString}, {"class_from", kAsnOid}, {"class_to", kAsnOid}}};
constexpr std::array<AsnAttribute, 3> kClassInstance = {
    {{"identity", kAsnOid}, {"value", kAsnString}, {"owner", kAsnOid}}};
// In value rows cowner identifies the attribute or metric definition and iowner the instance that
// has the value. In relation rows cowner identifies the relation.
constexpr std::array<AsnAttribute, 4> kValueInstance = {
    {{"identity", kAsnOid}, {"value", kAsnString}, {"cowner", kAsnOid}, {"iowner", kAsnOid}}};
constexpr std::array<AsnAttribute, 4> kRelationInstance = {
    {{"identity", kAsnOid}, {"cowner", kAsnOid}, {"fromi", kAsnOid}, {"toi", kAsnOid, true}}};

CMetricFileReader& Self(void* c) { return *static_cast<CMetricFileReader*>(c); }

// The callbacks cannot capture anything, so the reader travels as the context pointer and Self
// turns it back.
const std::array<AsnEntity, 9> kMetricTable = {{
    {"class", kNamed, [](const AsnRecord& r, void* c) { return Self(c).OnClass(r); }},
    {"attribute", kClassed, [](const AsnRecord& r, void* c) { return Self(c).OnAttribute(r); }},
    {"metric", kClassed, [](const AsnRecord& r, void* c) { return Self(c).OnMetric(r); }},
    {"type", kNamed, [](const AsnRecord& r, void* c) { return Self(c).OnType(r); }},
    {"relation", kRelation, [](const AsnRecord& r, void* c) { return Self(c).OnRelation(r); }},
    {"class_instance", kClassInstance,
     [](const AsnRecord& r, void* c) { return Self(c).OnClassInstance(r); }},
    {"attribute_instance", kValueInstance,
     [](const AsnRecord& r, void* c) { return Self(c).OnAttributeInstance(r); }},
    {"metric_instance", kValueInstance,
     [](const AsnRecord& r, void* c) { return Self(c).OnMetricInstance(r); }},
    {"relation_instance", kRelationInstance,
     [](const AsnRecord& r, void* c) { return Self(c).OnRelationInstance(r); }},
}};

struct Word {
  std::u16string_view text;
  int code;
};
// Classes, attributes and relations share one numbering. LINE_NUMBER and NUM_LIG have the same
// code, so either spelling sets a component's line. Codes 1 to 3 go straight to CMvInheritance, so
// they cannot be renumbered here alone.
constexpr std::array<Word, 21> kWords = {{
    {u"FILE", 6},
    {u"CLASS", 7},
    {u"COMPONENT", 8},
    {u"ATTRIBUTE", 9},
    {u"LANG", 10},
    {u"LINE_NUMBER", 11},
    {u"NUM_LIG", 11},
    {u"CARACTERISTICS", 12},
    {u"OWNER_FILE", 13},
    {u"FILE_INCLUDING_FILE", 14},
    {u"CALLED", 15},
    {u"PRIVATE_INHERIT", 1},
    {u"PROTECTED_INHERIT", 3},
    {u"PUBLIC_INHERIT", 2},
    {u"METHODS", 16},
    {u"ATTRIBUTES", 17},
    {u"USED_CLASSES", 18},
    {u"FRIEND_CLASSES", 19},
    {u"FRIEND_FUNCTIONS", 20},
    {u"FATHER", 21},
}};

int CodeOf(const char16_t* name) {
  const std::u16string_view text(name ? name : u"");
  for (const Word& w : kWords)
    if (w.text == text) return w.code;
  // An unlisted name such as BASE yields 5, which no handler tests for, so its definition is
  // stored but has no effect.
  return 5;
}

int Oid(const AsnValue& value) { return std::atoi(value.text8.c_str()); }

SString Text(const AsnRecord& r, std::size_t i) { return SString(r.Text(i) ? r.Text(i) : u""); }

// Returns the address of the stored value, or null for an unknown key. For maps of pointers the
// result is thus a pointer to a pointer, and callers dereference it twice.
template <class Map>
auto* Find(Map& map, int key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The relation object of a class relation's code; null for a code that has none.
CMvRelation* NewRelation(int code) {
  switch (code) {
    case 1:
    case 2:
    case 3: return new CMvInheritance(code);
    case 16: return new CMvChild;
    case 18: return new CMvOther(u"USED_CLASSES");
    // Friend classes and friend functions end up as the same relation type.
    case 19:
    case 20: return new CMvFriend;
    default: return nullptr;
  }
}

}  // namespace

// Without a project both pointers are null. OnMetric then finds no index, and OnClassInstance
// creates nothing.
void CMetricFileReader::SetProject(CMvProject* project) {
  m_pProject = project;
  m_pMetricBase = project ? project->GetMetricBase() : nullptr;
}

// Returns 0 on success, 301 when the file cannot be opened and -1 when reading fails.
int CMetricFileReader::Load() {
  // The file is opened and closed once only to see whether it can be read, so that a missing one
  // gets its own diagnostic.
  if (FILE* probe = std::fopen(nub::ToUtf8(m_path).c_str(), "r")) {
    std::fclose(probe);
  } else {
    SString text;
    text.Format(u"%s metric file not found", m_path);
    ReportDiagnostic(MV_DIAG_ERROR, 301, m_path.c_str(), -1, 0, text.c_str());
    return 301;
  }
  const bool read = Read(kMetricTable, this) == 1;
  // Runs after reading, when all files are known. Files still without a language get the first
  // recognised one: if only one of three files names C, the other two become C as well. A file
  // that already has a language keeps it.
  if (m_pFirstLanguage)
    for (auto& [identity, file] : m_files)
      if (!file->GetLanguage()) file->LinkLanguage(m_pFirstLanguage);
  return read ? 0 : -1;
}

int CMetricFileReader::OnClass(const AsnRecord& r) {
  // try_emplace keeps the first row when an identity is repeated. OnType assigns instead, so there
  // the last row wins.
  m_classes.try_emplace(Oid(r[0]), CodeOf(r.Text(1)));
  return 0;
}

int CMetricFileReader::OnType(const AsnRecord& r) {
  const SString name = Text(r, 1);
  // These type codes are separate from CodeOf's numbers, although some values coincide.
  int code = 0;
  if (name == u"INTEGER") code = 13;
  if (name == u"FLOAT") code = 14;
  if (name == u"STRING") code = 17;
  // An unknown type is not stored, so OnAttributeInstance later ignores the values of attributes
  // that have this type.
  if (code == 0) {
    SString text;
    text.Format(u"Unknown \"%s\" type", name);
    ReportDiagnostic(MV_DIAG_WARNING, 302, m_path.c_str(), -1, 0, text.c_str());
    return 0;
  }
  m_types[Oid(r[0])] = code;
  return 0;
}

int CMetricFileReader::OnAttribute(const AsnRecord& r) {
  // The analyzer writes its attribute rows before the type rows they name, so the type is
  // checked when a value of the attribute is read, once every definition is known.
  const int* classCode = Find(m_classes, Oid(r[2]));
  if (!classCode) return 0;
  m_attributes.try_emplace(Oid(r[0]), Attribute{CodeOf(r.Text(1)), *classCode, Oid(r[3])});
  return 0;
}

int CMetricFileReader::OnMetric(const AsnRecord& r) {
  const SString name = Text(r, 1);
  // These two names are dropped without the undefined-metric warning. Having no entry in
  // m_metrics, their values are ignored by SetMetricValue.
  if (name == u"ct_path" || name == u"PATH") return 0;
  int index = -1;
  // The file gives no scope, so scopes 0 to 3 are tried in turn and the first hit ends the loop. A
  // metric defined for scopes 1 and 3 gets the index of scope 1.
  for (int scope = 0; scope < 4 && index == -1 && m_pMetricBase; ++scope)
    index = m_pMetricBase->GetBasicMetricIndex(name.c_str(), scope, false);
  if (index == -1) {
    SString text;
    text.Format(u"Undefined \"%s\" metric in metric base definition file", name);
    ReportDiagnostic(MV_DIAG_WARNING, 303, m_path.c_str(), -1, 0, text.c_str());
    return 0;
  }
  m_metrics.try_emplace(Oid(r[0]), index);
  return 0;
}

int CMetricFileReader::OnRelation(const AsnRecord& r) {
  // Both ends must be known classes. Their codes are stored, not their identities, so
  // OnRelationInstance can branch on 6, 7 and 8 directly.
  const int* from = Find(m_classes, Oid(r[2]));
  const int* to = Find(m_classes, Oid(r[3]));
  if (from && to) m_relations.try_emplace(Oid(r[0]), Relation{CodeOf(r.Text(1)), *from, *to});
  return 0;
}

int CMetricFileReader::OnClassInstance(const AsnRecord& r) {
  const int* classCode = Find(m_classes, Oid(r[2]));
  if (!classCode || !m_pProject) return 0;
  const int identity = Oid(r[0]);
  const SString value = Text(r, 1);
  // Files are looked up by their converted path first, so one already in the project is reused and
  // a new one is linked only when none is found.
  if (*classCode == 6) {
    const SPathName path = MvArchiveSourcePath(*m_pProject, value);
    CMvSourceFile* file = m_pProject->FindSourceFile(path.c_str());
    if (!file) {
      file = new CMvSourceFile(path, 0, u"", -1);
      m_pProject->LinkSourceFile(file);
    }
    m_files.try_emplace(identity, file);
    return 0;
  }
  if (*classCode != 7 && *classCode != 8) return 0;
  CMvComponent* component = m_pProject->FindComponent(value.c_str());
  if (!component) {
    // The name decides what a missing component becomes when its class is not CLASS: A::f becomes
    // a method, main a function with 203, and a name with a slash, such as dir/f, a function with
    // 201. The test for :: comes first, so a name holding both is a method.
    if (*classCode == 7)
      component = new CMvClass(u"class", -1, -1, -1, value.c_str(), 0, u"", u"", u"", -1);
    else if (value.find(u"::") != SString::npos)
      component = new CMvMethod(u"Method", -1, -1, -1, value.c_str(), 0, u"", u"", -1, u"", -1);
    else
      component = new CMvFunction(u"Function", -1, -1, -1, value.c_str(), 0, u"", u"",
                                  value.find(u'/') != SString::npos ? 201 : 203, u"");
    component->LinkProject(m_pProject);
  }
  m_components.try_emplace(identity, component);
  // Values met before their instance.
  if (auto pending = m_pending.find(identity); pending != m_pending.end()) {
    // The waiting values take the same path as direct ones, so they too fill only what is still
    // undefined.
    for (const auto& [metric, text] : pending->second) SetMetricValue(component, metric, text);
    m_pending.erase(pending);
  }
  return 0;
}

int CMetricFileReader::OnAttributeInstance(const AsnRecord& r) {
  const Attribute* attribute = Find(m_attributes, Oid(r[2]));
  // The type is only tested for presence here. Its code does not affect how the value is read.
  if (!attribute || !Find(m_types, attribute->type)) return 0;
  const int owner = Oid(r[3]);
  const SString value = Text(r, 1);
  if (attribute->code == 10) {
    CMvLanguage* language = m_pMetricBase ? m_pMetricBase->FindLanguage(value.c_str()) : nullptr;
    if (!language) return 0;
    // Remembered even when the owner is not a known file, since Load uses it as the default for
    // files without a language.
    if (!m_pFirstLanguage) m_pFirstLanguage = language;
    if (CMvSourceFile** file = Find(m_files, owner); file && !(*file)->GetLanguage())
      (*file)->LinkLanguage(language);
  } else if (attribute->code == 11) {
    // A line number that the component already has is kept; -1 stands for none.
    if (CMvComponent** c = Find(m_components, owner); c && (*c)->GetLine() == -1)
      (*c)->SetLine(std::atoi(nub::ToUtf8(value).c_str()));
  } else if (attribute->code == 12 && attribute->classCode == 8) {
    CMvComponent** c = Find(m_components, owner);
    if (!c || !(*c)->IsMethod()) return 0;
    auto* method = static_cast<CMvMethod*>(*c);
    // The value is hexadecimal. The bits are tested in the order 4, 1, 2, so a value with several
    // bits makes several calls: 5 calls SetAccess with 12 and then with 13. With none of the three
    // bits set, the access stays as it was.
    const unsigned long bits = std::strtoul(nub::ToUtf8(value).c_str(), nullptr, 16);
    if (bits & 0x4) method->SetAccess(12);
    if (bits & 0x1) method->SetAccess(13);
    if (bits & 0x2) method->SetAccess(11);
  }
  return 0;
}

int CMetricFileReader::OnMetricInstance(const AsnRecord& r) {
  const int metric = Oid(r[2]);
  const int owner = Oid(r[3]);
  // A value without a component yet is stored under its owner's identity, and OnClassInstance
  // applies it when that component arrives. Entries for owners that never become components stay
  // unapplied.
  if (CMvComponent** c = Find(m_components, owner))
    SetMetricValue(*c, metric, Text(r, 1));
  else
    m_pending[owner].emplace_back(metric, Text(r, 1));
  return 0;
}

int CMetricFileReader::OnRelationInstance(const AsnRecord& r) {
  const Relation* relation = Find(m_relations, Oid(r[1]));
  if (!relation) return 0;
  const int from = Oid(r[2]);
  std::vector<int> targets;
  for (const AsnValue& v : r[3].list) targets.push_back(std::atoi(v.text8.c_str()));
  // The class codes at the two ends choose the branch. Combinations without a branch are ignored.
  if (relation->from == 6) {
    CMvSourceFile** file = Find(m_files, from);
    if (!file) return 0;
    if (relation->to == 6) {
      for (int target : targets) {
        CMvSourceFile** included = Find(m_files, target);
        // An unknown included file ends the whole record, but the files linked before it stay
        // linked. In the file-to-component branch below, an unknown target is only skipped.
        if (!included) return 0;
        if (relation->code != 14) {
          std::cout << "Different relation than FILE_INCLUDING_FILE between 2 files\n";
          return 0;
        }
        // The check keeps an inclusion the project already knows from being linked a second time.
        if (!(*file)->IncludesPresent(*included)) (*file)->LinkIncludes(*included);
      }
    } else if (relation->to == 7 || relation->to == 8) {
      for (int target : targets) {
        CMvComponent** c = Find(m_components, target);
        if (!c) continue;
        if (relation->code != 13) return 0;
        // Ownership already known from the project is not replaced.
        if (!(*c)->GetSourceFile()) (*c)->LinkSourceFile(*file);
      }
    }
  } else if (relation->from == 7) {
    CMvComponent** owner = Find(m_components, from);
    if (!owner || (relation->to != 7 && relation->to != 8)) return 0;
    for (int target : targets) {
      CMvComponent** c = Find(m_components, target);
      if (!c) return 0;
      // Each target needs a relation object of its own, because one object joins exactly one pair.
      // Codes without an object, such as CALLED, are skipped for each target.
      CMvRelation* link = NewRelation(relation->code);
      if (!link) continue;
      // Between classes the link runs from the owner through the relation to the target: for
      // PUBLIC_INHERIT, from the class in fromi to the one in toi.
      if (relation->to == 7) {
        (*owner)->LinkTo(link);
        link->LinkTo(*c);
      } else {  // from the member to its class
        link->LinkFrom(*c);
        link->LinkTo(*owner);
      }
    }
  } else if (relation->from == 8 && relation->to == 8) {
    // Calls are only compared with what the project already has; no call is added. A target that
    // is not a function, or has no calling index in the caller, produces a warning, and the loop
    // goes on to the next target.
    CMvComponent** caller = Find(m_components, from);
    if (!caller || !(*caller)->IsFctComponent()) return 0;
    const auto* function = static_cast<const CMvFctComponent*>(*caller);
    for (int target : targets) {
      CMvComponent** c = Find(m_components, target);
      if (!c) return 0;
      if ((*c)->IsFctComponent() &&
          function->GetCallingIndex(static_cast<CMvFctComponent*>(*c)) != -1)
        continue;
      SString text;
      text.Format(u"Call relation between %s and %s is not already loaded from .sta file\n",
                  function->GetName(), (*c)->GetName());
      ReportDiagnostic(MV_DIAG_WARNING, 0, m_path.c_str(), -1, 0, text.c_str());
    }
  }
  return 0;
}

// Both OnMetricInstance and the waiting values end here. An unknown metric identity or a component
// without a value store is ignored silently.
void CMetricFileReader::SetMetricValue(CMvComponent* component, int metric, const SString& text) {
  const int* index = Find(m_metrics, metric);
  if (!index || *index == -1) return;
  CMvMetricValues* values = component->GetMetricValues();
  if (!values) return;
  bool defined = false;
  // The first value wins: anything already set, by the project or by an earlier row, is kept. The
  // comparison with kMvUndefinedValue decides this, and the defined flag is not consulted.
  if (values->GetMetricValue(*index, defined) != kMvUndefinedValue) return;
  // Text that does not start with a number is stored as 0. The number is parsed as a double and
  // then narrowed to float, so long values lose digits.
  values->AddMetricValueInPosition(static_cast<float>(std::atof(nub::ToUtf8(text).c_str())),
                                   *index);
}
