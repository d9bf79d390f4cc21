with Audit_Instrum;
package body Cfg is
   Adt_Dummy_5 : Boolean := Audit_Instrum.Audit_Start_Func (9, 0);
   function Init return Integer is
      Adt_Dummy_6 : Boolean := Audit_Instrum.Audit_Start_Func (10, 0);
   begin
      return 3;
   end Init;
end Cfg;
