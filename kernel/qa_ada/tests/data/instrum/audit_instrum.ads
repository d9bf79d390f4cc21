--  The probe package's specification as the instrumented sources call it.
package Audit_Instrum is
   function Audit_Start_Func (F, C : Integer) return Boolean;
   procedure Audit_Set_Branch (F, B : Integer);
   procedure Audit_Set_Call (F, T : Integer);
   function Audit_Set_Call (F, T : Integer) return Boolean;
   procedure Audit_Stop;
   function Audit_Set_Bool_Exp (F, B1, B2 : Integer; E : Boolean) return Boolean;
   function Audit_Set_Sgl_Cond (F, D, I : Integer; C : Boolean) return Boolean;
   function Audit_Set_Mcdc (F, D, N : Integer; V : Boolean) return Boolean;
end Audit_Instrum;
