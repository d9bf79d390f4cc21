// The exception context "excep": the exceptions each package specification of the application
// declares, under the package's qualified name, for the rule on raised exceptions ("raisedef").
// The name holds the enclosing package bodies as well as declarations, as that rule's path does.
// It writes no file; its table stays filled after the end, until the next application starts.
#include <string>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <treekit/vtp.h>
#include <vmcore/hash.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

struct Excep {
  ScopeName package{false};  // of the package declaration being walked
  std::string module;
};

Excep& State() {
  static Excep state;
  return state;
}

// One entry per identifier of each exception declaration of one specification; a nested
// package declaration is left to its own walk.
void Collect(VTP_TreeP node, const std::string& key) {
  if (Is(node, ADA_4_op_package_declaration)) return;
  if (Has(node, ADA_4_op_exception_declaration, 2)) {
    VTP_TreeP names = Kid(node, 0);
    for (int i = 0, n = Length(names); i < n; ++i) {
      const std::string name = FullName(Kid(names, i));
      if (!name.empty())
        Hash_Put(key.c_str(), const_cast<char*>(name.c_str()), auditAda_contents.exceptionNames);
    }
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Collect(Kid(node, i), key);
}

// The enclosing package declarations name a package, and so do the enclosing package bodies:
// "raisedef" looks a raise up under the path of the package bodies around it, so a package
// declared in a body must be keyed under that body's name too. Subprogram bodies add nothing.
void Walk(VTP_TreeP node) {
  if (Has(node, ADA_4_op_package_declaration, 2)) {
    ScopeName& package = State().package;
    package.Push(FullName(Kid(node, 0)));
    VTP_TreeP specification = Kid(node, 1);
    Collect(specification, package.text);
    Walk(specification);
    package.Pop();
    return;
  }
  if (Has(node, ADA_4_op_package_body, 2)) {
    ScopeName& package = State().package;
    package.Push(FullName(Kid(node, 0)));
    Walk(Kid(node, 1));
    package.Pop();
    return;
  }
  for (int i = 0, n = Length(node); i < n; ++i) Walk(Kid(node, i));
}

int AcceptAll(AuditContextS*, TListS*, int) { return 0; }

}  // namespace

bool DeclaredException(const char* package, const char* name) {
  Hash_TableP table = auditAda_contents.exceptionNames;
  if (table == nullptr) return false;
  for (Hash_EntryP e = Hash_NextOfKey(package, nullptr, table); e != nullptr;
       e = Hash_NextOfKey(package, e, table))
    if (std::string_view(static_cast<const char*>(e->value)) == name) return true;
  return false;
}

}  // namespace qa_ada

using namespace qa_ada;

void AuditAdaExcep_Start(AuditContextS*) {
  if (auditAda_contents.exceptionNames != nullptr)
    Hash_TableReset(auditAda_contents.exceptionNames);
  State() = Excep{};
}

void AuditAdaExcep_Module(AuditContextS*) {
  const AuditAdaContents& c = auditAda_contents;
  State().module = c.moduleName != nullptr ? c.moduleName : "";
  if (c.exceptionNames != nullptr) Walk(c.moduleTree);
}

void AuditAdaExcep_End(AuditContextS*) { State() = Excep{}; }

void AuditAdaContext_Declare_excep() {
  Hash_TableP& table = auditAda_contents.exceptionNames;
  if (table != nullptr) Hash_TableDestroy(table);
  table = Hash_TableCreate(&hash_KeyString, &hash_ValueString, 256,
                           HASH_ADD | HASH_OWN_KEYS | HASH_OWN_VALUES);
  // Declared records live for the whole process.
  AuditContext_Declare(new AuditContextS{}, "excep", AuditAdaContext_String, AcceptAll,
                       AuditAdaExcep_Start, AuditAdaExcep_Module, AuditAdaExcep_End);
}
