// Identification metrics, which place every result row (module, name, kind, range, line), and
// the module metric "type", which gives each module a file kind from name patterns.
#include <cstring>
#include <string>
#include <vector>

#include <vmcore/path.h>

#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"

namespace {

// The result points into the single buffer of AuditC_TextWord, so it is valid only until the next
// text value is made.
Audit_Word Word(const char* text) { return AuditC_TextWord(text); }

// One callback for all identification metrics, told apart by name. The same name may exist at
// several levels, and for type the record's level decides whether the node is read as a function
// or as a class.
Audit_Word IdentValue(AuditMetricS* record, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  const char* name = record->name;
  if (std::strcmp(name, "module") == 0) return Word(auditC_contents.moduleName);
  if (std::strcmp(name, "mtime") == 0) return Word(Audit_TimeString(auditC_contents.fileTime));
  if (std::strcmp(name, "function") == 0) return Word(AuditC_FunctionShortName(node));
  if (std::strcmp(name, "class") == 0) {
    char* qualified = AuditC_QualifiedName(node);
    Audit_Word w = Word(qualified);
    // The qualified name is a copy owned here. It can be freed at once, because Word has already
    // copied its text.
    if (qualified != nullptr) Audit_StrFree(qualified);
    return w;
  }
  if (std::strcmp(name, "type") == 0)
    return Word(record->level == auditC_functionLevel ? AuditC_FunctionType(node)
                                                      : AuditC_ClassType(node));
  int first = 0, last = 0;
  if (std::strcmp(name, "start") == 0 || std::strcmp(name, "stop") == 0) {
    AuditC_TreeCoords(node, &first, &last);
    // The third letter tells the two names apart: a in start, o in stop.
    return name[2] == 'a' ? first : last;
  }
  if (std::strcmp(name, "line") == 0) {
    AuditC_TreeLines(node, &first, &last);
    return first;
  }
  return Word("");
}

// The text flag sets the output function and the value type together, which have to agree. Nothing
// is computed ahead, so the compute and release steps are empty.
void DeclareIdent(const char* name, int level, bool text) {
  // Declared records live for the whole process.
  AuditMetric_Declare(new AuditMetricS{}, name, text ? AuditCMetric_Name : AuditCMetric_String,
                      AuditCMetric_ResetNone, AuditC_NoMetricStep, AuditC_NoMetricStep, IdentValue,
                      AuditC_WithinBounds, level, text ? query_StringType : query_IntegerType);
}

// ---- file kinds ----

struct FileKind {
  std::string name;
  std::vector<std::string> patterns;
};

// The kinds in parameter order: the first kind with a matching pattern names a file.
struct TypeMetric : AuditMetricS {
  // The defaults are kept apart so that a later phase 2 can bring them back after the current
  // kinds were replaced.
  std::vector<FileKind> current, defaults;
};

// Looks at level 0, where AuditCType_Declare registers a TypeMetric. The other metrics named type
// sit at function and class level and are plain records, for which this cast would be wrong.
TypeMetric* TypeRecord() {
  return static_cast<TypeMetric*>(AuditMetric_FromName(0, "type", nullptr));
}

// Typed values are lists with a tag in item 0 and the content from item 1 on.
bool IsString(void* typed) {
  auto* v = static_cast<TListS*>(typed);
  return v != nullptr && v->count >= 2 && v->items[0] != nullptr &&
         std::strcmp(static_cast<const char*>(v->items[0]), "STRING") == 0;
}

// Phase 0 sets both the defaults and the current kinds, phase 2 restores the defaults, and other
// phases replace only the current kinds.
int TypeParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  auto* t = static_cast<TypeMetric*>(record);
  if (phase == 2) {
    t->current = t->defaults;
    return AuditCMetric_ResetFormat(record, format, phase);
  }
  if (phase == 0) t->defaults.clear();
  t->current.clear();
  // Item 0 is the tag of the outer list, so the kinds start at 1. A null value leaves no kinds at
  // all.
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    auto* entry = static_cast<TListS*>(value->items[i]);
    if (entry == nullptr || entry->count < 2 || entry->items[0] == nullptr ||
        std::strcmp(static_cast<const char*>(entry->items[0]), "LIST") != 0 ||
        !IsString(entry->items[1]))
      return 1;  // the kinds read so far stay
    FileKind kind;
    kind.name = static_cast<const char*>(static_cast<TListS*>(entry->items[1])->items[1]);
    TListS patterns{};
    AuditC_CopyStringList(entry, 1, 2, &patterns);
    for (int p = 0; p < patterns.count; ++p)
      kind.patterns.emplace_back(static_cast<const char*>(patterns.items[p]));
    // The patterns were copied into strings above, so the temporary list can go: first its texts,
    // then the list itself.
    AuditC_FreeStringList(&patterns);
    TList_Destroy(&patterns);
    // The copy has to come first, because the move in the next step empties kind.
    t->current.push_back(kind);
    if (phase == 0) t->defaults.push_back(std::move(kind));
  }
  return AuditCMetric_ResetFormat(record, format, phase);
}

Audit_Word TypeValue(AuditMetricS*, void*) {
  return Word(AuditC_FileKind(auditC_contents.moduleName));
}

}  // namespace

Audit_Word AuditC_TextWord(const char* text) {
  // A null text becomes an empty one. Each call overwrites the buffer, so a caller that needs two
  // texts at once must copy the first.
  static std::string kept;  // a text handed to the engine lives until the next value
  return reinterpret_cast<Audit_Word>(kept.assign(text != nullptr ? text : "").c_str());
}

void AuditC_NoMetricStep(AuditMetricS*) {}
int AuditC_WithinBounds(AuditMetricS*, void*) { return 1; }

void AuditCIdent_Declare() {
  DeclareIdent("module", 0, true);
  DeclareIdent("mtime", 0, true);
  DeclareIdent("module", auditC_functionLevel, true);
  DeclareIdent("function", auditC_functionLevel, true);
  DeclareIdent("type", auditC_functionLevel, true);
  DeclareIdent("start", auditC_functionLevel, false);
  DeclareIdent("stop", auditC_functionLevel, false);
  DeclareIdent("line", auditC_functionLevel, false);
  // The class-level metrics exist only when the language is 1.
  if (auditC_Language != 1) return;
  DeclareIdent("module", auditC_classLevel, true);
  DeclareIdent("class", auditC_classLevel, true);
  DeclareIdent("type", auditC_classLevel, true);
  DeclareIdent("start", auditC_classLevel, false);
  DeclareIdent("stop", auditC_classLevel, false);
  DeclareIdent("line", auditC_classLevel, false);
}

void AuditCType_Declare() {
  AuditMetric_Declare(new TypeMetric{}, "type", AuditCMetric_Name, TypeParameter,
                      AuditC_NoMetricStep, AuditC_NoMetricStep, TypeValue, AuditC_WithinBounds, 0,
                      query_StringType);
}

// The text returned belongs to the kind and lasts until the parameter is set again; TypeValue
// copies it through Word. A null name, an undeclared metric or no match gives Unknown.
const char* AuditC_FileKind(const char* moduleName) {
  TypeMetric* t = TypeRecord();
  if (t != nullptr && moduleName != nullptr) {
    for (const FileKind& kind : t->current)
      for (const std::string& pattern : kind.patterns) {
        // The pattern matches the end of the path at any depth, the top folder included.
        std::string anywhere = Path_Append("**", pattern.c_str());
        if (Path_NameMatch(moduleName, anywhere.c_str(), PATH_MATCH_PATHNAME) == 1 ||
            Path_NameMatch(moduleName, pattern.c_str(), PATH_MATCH_PATHNAME) == 1)
          return kind.name.c_str();
      }
  }
  return "Unknown";
}
