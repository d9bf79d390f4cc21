// The rule catalogue: every programming rule of the library, with the metric families that are
// declared at their places among the rules.

#include "qa_c/rule_kit.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "rule_family.h"

namespace qa_c {

namespace {

// Holds one constant table that ties each rule name to the languages it applies to and to the
// function that declares it, and offers two ways in: one hands the rows out, the other runs the
// declare functions for one language. Declaring goes from the top of the table to the bottom, so a
// row's position decides when its rule is declared. Rules that share a walk join their group as
// they are declared, which is why the shared groups are reset before the first row is run.
constexpr int C = kLanguageC | kLanguageCxx;  // declared for C and C++
// A row marked with this has no C bit, so it is passed over when the rules are declared for C.
// There is no marker for C alone: each row of the table applies at least to C++.
constexpr int X = kLanguageCxx;               // C++ only

// The order of this table is the declaration order, which the engine keeps in its list of
// standards and which the drivers walk, so it is observable in every result table: keep it.
// C declares the rows marked C in the same relative order.
const CatalogueRow kCatalogue[] = {
    {"ansi", C, false, AuditCStandard_Declare_ansi},
    {"asscal", C, false, AuditCStandard_Declare_asscal},
    {"asscon", C, false, AuditCStandard_Declare_asscon},
    {"assexp", C, false, AuditCStandard_Declare_assexp},
    {"assignthis", X, false, AuditCStandard_Declare_assignthis},
    {"blockdecl", X, false, AuditCStandard_Declare_blockdecl},
    {"boolean", X, false, AuditCStandard_Declare_boolean},
    {"brkcont", C, false, AuditCStandard_Declare_brkcont},
    {"cast", X, false, AuditCStandard_Declare_cast},
    {"catchref", X, false, AuditCStandard_Declare_catchref},
    {"classuse", X, false, AuditCStandard_Declare_classuse},
    {"cmclass", X, false, AuditCStandard_Declare_cmclass},
    {"cmdef", X, false, AuditCStandard_Declare_cmdef},
    {"condop", C, false, AuditCStandard_Declare_condop},
    {"const", C, false, AuditCStandard_Declare_const},
    {"constrcpy", X, false, AuditCStandard_Declare_constrcpy},
    {"constrdef", X, false, AuditCStandard_Declare_constrdef},
    {"constrinit", X, false, AuditCStandard_Declare_constrinit},
    {"convnewdel", X, false, AuditCStandard_Declare_convnewdel},
    {"ctrlblock", C, false, AuditCStandard_Declare_ctrlblock},
    {"dataptr", X, false, AuditCStandard_Declare_dataptr},
    {"delarray", X, false, AuditCStandard_Declare_delarray},
    {"delifnew", X, false, AuditCStandard_Declare_delifnew},
    {"destr", X, false, AuditCStandard_Declare_destr},
    {"dmaccess", X, false, AuditCStandard_Declare_dmaccess},
    {"excepspec", X, false, AuditCStandard_Declare_excepspec},
    {"exprcplx", C, false, AuditCStandard_Declare_exprcplx},
    {"exprparenth", C, false, AuditCStandard_Declare_exprparenth},
    {"fntype", C, false, AuditCStandard_Declare_fntype},
    {"forinit", X, false, AuditCStandard_Declare_forinit},
    {"frndclass", X, false, AuditCStandard_Declare_frndclass},
    {"funcptr", X, false, AuditCStandard_Declare_funcptr},
    {"funcres", C, false, AuditCStandard_Declare_funcres},
    {"funcsig", C, true, AuditCFuncsig_Declare},
    {"ap_mdf", X, true, AuditCMdf_Declare},
    {"goto", C, false, AuditCStandard_Declare_goto},
    {"globinit", X, false, AuditCStandard_Declare_globinit},
    {"headercom", C, false, AuditCStandard_Declare_headercom},
    {"Headercom", C, false, AuditCStandard_Declare_Headercom},
    {"hmclass", X, false, AuditCStandard_Declare_hmclass},
    {"hmdef", C, false, AuditCStandard_Declare_hmdef},
    {"hmstruct", C, false, AuditCStandard_Declare_hmstruct},
    {"identfmt", C, false, AuditCStandard_Declare_identfmt},
    {"identl", C, false, AuditCStandard_Declare_identl},
    {"identres", C, false, AuditCStandard_Declare_identres},
    {"imptype", C, false, AuditCStandard_Declare_imptype},
    {"incltype", C, false, AuditCStandard_Declare_incltype},
    {"inldef", X, false, AuditCStandard_Declare_inldef},
    {"inlinevirt", X, false, AuditCStandard_Declare_inlinevirt},
    {"macrocharset", C, false, AuditCStandard_Declare_macrocharset},
    {"macroparenth", C, false, AuditCStandard_Declare_macroparenth},
    {"mconst", C, false, AuditCStandard_Declare_mconst},
    {"mfunc", X, false, AuditCStandard_Declare_mfunc},
    {"mname", X, false, AuditCStandard_Declare_mname},
    {"multiass", X, false, AuditCStandard_Declare_multiass},
    {"multinher", X, false, AuditCStandard_Declare_multinher},
    {"nonleafabs", X, false, AuditCStandard_Declare_nonleafabs},
    {"nopreproc", X, false, AuditCStandard_Declare_nopreproc},
    {"normalnew", X, false, AuditCStandard_Declare_normalnew},
    {"nostruct", X, false, AuditCStandard_Declare_nostruct},
    {"notemplate", X, false, AuditCStandard_Declare_notemplate},
    {"nothrow", X, false, AuditCStandard_Declare_nothrow},
    {"nounion", X, false, AuditCStandard_Declare_nounion},
    {"operass", X, false, AuditCStandard_Declare_operass},
    {"overload", X, false, AuditCStandard_Declare_overload},
    {"parammode", C, false, AuditCStandard_Declare_parammode},
    {"parse", C, false, AuditCStandard_Declare_parse},
    {"pmfrtn", X, false, AuditCStandard_Declare_pmfrtn},
    {"prepost", X, false, AuditCStandard_Declare_prepost},
    {"ptraccess", X, false, AuditCStandard_Declare_ptraccess},
    {"ptrinit", C, false, AuditCStandard_Declare_ptrinit},
    {"refclass", X, false, AuditCStandard_Declare_refclass},
    {"returnthis", X, false, AuditCStandard_Declare_returnthis},
    {"rtnlocptr", X, false, AuditCStandard_Declare_rtnlocptr},
    {"sectord", X, false, AuditCStandard_Declare_sectord},
    {"sgancstr", X, false, AuditCStandard_Declare_sgancstr},
    {"sgdecl", C, false, AuditCStandard_Declare_sgdecl},
    {"sglreturn", X, false, AuditCStandard_Declare_sglreturn},
    {"slcom", X, false, AuditCStandard_Declare_slcom},
    {"slstat", C, false, AuditCStandard_Declare_slstat},
    {"swdef", C, false, AuditCStandard_Declare_swdef},
    {"swend", C, false, AuditCStandard_Declare_swend},
    {"tryblock", X, false, AuditCStandard_Declare_tryblock},
    {"trydestr", X, false, AuditCStandard_Declare_trydestr},
    {"typeinher", X, false, AuditCStandard_Declare_typeinher},
    {"type", C, true, AuditCType_Declare},
    {"typeres", C, false, AuditCStandard_Declare_typeres},
    {"vararg", C, false, AuditCStandard_Declare_vararg},
    {"varinit", X, false, AuditCStandard_Declare_varinit},
    {"varstruct", C, false, AuditCStandard_Declare_varstruct},
    {"virtdestr", X, false, AuditCStandard_Declare_virtdestr},
    {"voidptr", X, false, AuditCStandard_Declare_voidptr},
};

}  // namespace

// The table is local to this source, so other code reaches its rows through here. No language is
// passed, so a caller that wants the rows of one language has to test their languages field
// itself, as DeclareRules does.
const CatalogueRow* RuleCatalogue(int* count) { return CatalogueRows(kCatalogue, count); }

// Declares the rules of one language by calling the declare function of each matching row. The
// flag in a row's third field is not looked at here, so "funcsig", "ap_mdf" and "type" are
// declared in their turn like the other rows.
void DeclareRules(int language) {
  // Only 1 selects C++; any other value, 0 or 2 for example, selects C. No value is refused.
  int mask = language == 1 ? kLanguageCxx : kLanguageC;
  // Forgets the visit group and the map groups that earlier declarations were joining, so that the
  // rules declared below start groups of their own. It has to come before the loop: without it, a
  // second call would add its rules to the groups of the first, and one walk would serve the
  // members of both. The earlier groups are not freed, since their rules still point to them.
  StartSharedWalk();
  // Table order also becomes the order of members within a shared group, and the visit walk offers
  // a node to its members in that order. For C++ the first five rows are all declared,
  // "assignthis" after "assexp"; for C the test skips "assignthis", "blockdecl" and "boolean", so
  // "brkcont" comes straight after "assexp". A row with a null declare function is skipped without
  // an error.
  for (const CatalogueRow& row : kCatalogue)
    if ((row.languages & mask) != 0 && row.declare != nullptr) row.declare();
}

}  // namespace qa_c
