with Audit_Instrum;
with Cfg;
package Limits is
   Low : constant Integer := 1;
   Adt_Dummy_7 : Boolean := Audit_Instrum.Audit_Set_Call (13, 10);
   High : Integer := Cfg.Init;
end Limits;
