// Declare operations of the programming rules: each allocates its standard record and declares
// it to the audit engine. AuditC_Init_C and AuditC_Init_Cxx call them in catalogue order.
#pragma once

void AuditCStandard_Declare_ansi();
void AuditCStandard_Declare_asscal();
void AuditCStandard_Declare_asscon();
void AuditCStandard_Declare_assexp();
void AuditCStandard_Declare_blockdecl();
void AuditCStandard_Declare_boolean();
void AuditCStandard_Declare_brkcont();
void AuditCStandard_Declare_cast();
void AuditCStandard_Declare_catchref();
void AuditCStandard_Declare_condop();
void AuditCStandard_Declare_ctrlblock();
void AuditCStandard_Declare_excepspec();
void AuditCStandard_Declare_exprcplx();
void AuditCStandard_Declare_exprparenth();
void AuditCStandard_Declare_fntype();
void AuditCStandard_Declare_forinit();
void AuditCStandard_Declare_funcptr();
void AuditCStandard_Declare_funcres();
void AuditCStandard_Declare_goto();
void AuditCStandard_Declare_hmclass();
void AuditCStandard_Declare_hmdef();
void AuditCStandard_Declare_hmstruct();
void AuditCStandard_Declare_mname();
void AuditCStandard_Declare_nopreproc();
void AuditCStandard_Declare_nostruct();
void AuditCStandard_Declare_notemplate();
void AuditCStandard_Declare_nothrow();
void AuditCStandard_Declare_nounion();
void AuditCStandard_Declare_parse();
void AuditCStandard_Declare_ptraccess();
void AuditCStandard_Declare_swdef();
void AuditCStandard_Declare_swend();
void AuditCStandard_Declare_tryblock();
