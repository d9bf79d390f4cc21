// What the class rules read of a class: the members of its body with the access they are
// declared under, conditional parts included.
#pragma once

#include <string>

#include "qa_c/qa_c.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {

// The parameter callback of a rule without parameter that reads the browser's class table:
// selected, it selects the browser instead of finding no class and reporting nothing.
inline int ResetNoneWithBrowser(AuditStandardS* record, TListS* value, int phase) {
  int refused = AuditCStandard_ResetNone(record, value, phase);
  if (refused == 0 && (phase == 0 || phase == 1))
    if (AuditContextS* browser = AuditContext_FromName("browser", nullptr)) browser->selected = 1;
  return refused;
}

// The access of a section without label: public for struct and union, private for class.
inline std::string DefaultAccess(VTP_TreeP classNode) {
  VTP_TreeP key = Kid(Kid(classNode, 0), 0);
  return Is(key, C_1_op_struct_kw) || Is(key, C_1_op_union_kw) ? "public" : "private";
}

// Calls visit(member, access) for each member of the sections of a class body in order. A
// section without label takes `access`. With `conditionals`, the parts of a conditional (then,
// elif, else) are read as bodies under the access of the section that holds them; without, the
// conditional is handed over as a member.
template <class Visit>
void EachSectionMember(VTP_TreeP body, const std::string& access, Visit&& visit,
                       bool conditionals = true) {
  for (int i = 0; i < Length(body); ++i) {
    VTP_TreeP section = Kid(body, i);
    if (!IsFixed(section, C_1_op_class_decls_section, 2) ||
        !Is(Kid(section, 1), C_1_op_component_decl_list))
      continue;
    VTP_TreeP label = Kid(section, 0);
    std::string own = Is(label, C_1_op_none) ? access : AtomText(label);
    VTP_TreeP members = Kid(section, 1);
    for (int k = 0; k < Length(members); ++k) {
      VTP_TreeP m = Kid(members, k);
      if (!conditionals || !IsFixed(m, C_1_op_pp_conditional, 5)) {
        visit(m, own);
        continue;
      }
      EachSectionMember(Kid(m, 1), own, visit);
      VTP_TreeP elifs = Kid(m, 2);
      for (int e = 0; e < Length(elifs); ++e)
        if (IsFixed(Kid(elifs, e), C_1_op_pp_elif_part, 2))
          EachSectionMember(Kid(Kid(elifs, e), 1), own, visit);
      if (IsFixed(Kid(m, 3), C_1_op_pp_else_part, 2))
        EachSectionMember(Kid(Kid(m, 3), 1), own, visit);
    }
  }
}

}  // namespace qa_c
