// Declare operations of the programming rules: each allocates its standard record and declares
// it to the audit engine. AuditC_Init_C and AuditC_Init_Cxx call them in catalogue order.
#pragma once

// Gives the set-up code one entry point per programming rule, with no shared type or data between
// them. The functions take no argument and return nothing, so a caller gets no record back and no
// failure code to test. A prototype here registers nothing by itself: a rule takes effect only
// once its function is defined and called during set-up. The order of the lines below has no
// effect at run time; the order of the calls does.
void AuditCStandard_Declare_ansi();
void AuditCStandard_Declare_asscal();
void AuditCStandard_Declare_asscon();
void AuditCStandard_Declare_assexp();
void AuditCStandard_Declare_blockdecl();
void AuditCStandard_Declare_boolean();
void AuditCStandard_Declare_brkcont();
void AuditCStandard_Declare_cast();
void AuditCStandard_Declare_catchref();
// Special member functions and operators of classes (one shared scan).
void AuditCStandard_Declare_constrdef();
void AuditCStandard_Declare_constrcpy();
void AuditCStandard_Declare_destr();
void AuditCStandard_Declare_operass();
void AuditCStandard_Declare_delifnew();
void AuditCStandard_Declare_normalnew();
void AuditCStandard_Declare_virtdestr();
void AuditCStandard_Declare_convnewdel();
void AuditCStandard_Declare_nonleafabs();
void AuditCStandard_Declare_prepost();
void AuditCStandard_Declare_overload();
void AuditCStandard_Declare_dataptr();
// Class use and layout.
void AuditCStandard_Declare_classuse();
void AuditCStandard_Declare_cmclass();
void AuditCStandard_Declare_cmdef();
void AuditCStandard_Declare_dmaccess();
void AuditCStandard_Declare_frndclass();
// Literal constants and initialisation.
void AuditCStandard_Declare_const();
void AuditCStandard_Declare_constrinit();
void AuditCStandard_Declare_globinit();
// Inline functions.
void AuditCStandard_Declare_inldef();
void AuditCStandard_Declare_inlinevirt();
// Multiple assignment and multiple inheritance.
void AuditCStandard_Declare_multiass();
void AuditCStandard_Declare_multinher();
// Assignment operators and parameter declarations.
void AuditCStandard_Declare_assignthis();
void AuditCStandard_Declare_returnthis();
void AuditCStandard_Declare_parammode();
void AuditCStandard_Declare_refclass();
// Class section order and single root class.
void AuditCStandard_Declare_sectord();
void AuditCStandard_Declare_sgancstr();
void AuditCStandard_Declare_condop();
void AuditCStandard_Declare_ctrlblock();
void AuditCStandard_Declare_delarray();
void AuditCStandard_Declare_excepspec();
void AuditCStandard_Declare_exprcplx();
void AuditCStandard_Declare_exprparenth();
void AuditCStandard_Declare_fntype();
void AuditCStandard_Declare_forinit();
void AuditCStandard_Declare_funcptr();
void AuditCStandard_Declare_funcres();
// The suffix may be a C++ keyword, as here, because it is only the tail of a longer identifier.
// The bare word could not name a function, so the prefix has to stay.
void AuditCStandard_Declare_goto();
void AuditCStandard_Declare_headercom();
// Differs from the function above only in the capital H. C++ names are case-sensitive, so these
// are two separate functions, each needing its own definition and its own call. Changing the case
// of either turns the pair into one function declared twice, which still compiles but leaves one
// rule unreachable.
void AuditCStandard_Declare_Headercom();
void AuditCStandard_Declare_hmclass();
void AuditCStandard_Declare_hmdef();
void AuditCStandard_Declare_hmstruct();
void AuditCStandard_Declare_identfmt();
void AuditCStandard_Declare_identl();
void AuditCStandard_Declare_identres();
void AuditCStandard_Declare_imptype();
void AuditCStandard_Declare_incltype();
void AuditCStandard_Declare_macrocharset();
void AuditCStandard_Declare_macroparenth();
void AuditCStandard_Declare_mconst();
void AuditCStandard_Declare_mfunc();
void AuditCStandard_Declare_mname();
void AuditCStandard_Declare_nopreproc();
void AuditCStandard_Declare_nostruct();
void AuditCStandard_Declare_notemplate();
void AuditCStandard_Declare_nothrow();
void AuditCStandard_Declare_nounion();
void AuditCStandard_Declare_parse();
void AuditCStandard_Declare_pmfrtn();
void AuditCStandard_Declare_ptraccess();
void AuditCStandard_Declare_swdef();
void AuditCStandard_Declare_swend();
void AuditCStandard_Declare_tryblock();
void AuditCStandard_Declare_ptrinit();
void AuditCStandard_Declare_rtnlocptr();
void AuditCStandard_Declare_sgdecl();
void AuditCStandard_Declare_sglreturn();
void AuditCStandard_Declare_slcom();
void AuditCStandard_Declare_slstat();
void AuditCStandard_Declare_trydestr();
void AuditCStandard_Declare_typeinher();
void AuditCStandard_Declare_typeres();
void AuditCStandard_Declare_vararg();
void AuditCStandard_Declare_varinit();
void AuditCStandard_Declare_varstruct();
// The metric ap_mdf is declared among the rules too, but its function, AuditCMdf_Declare, has its
// prototype in signature.h with the metric families, so a search by the prefix used here does not
// find it.
void AuditCStandard_Declare_voidptr();
