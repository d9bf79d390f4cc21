with Audit_Instrum;
package body Branches is
   Adt_Dummy_1 : Boolean := Audit_Instrum.Audit_Start_Func (1, 0);
   procedure Decide (C : Boolean; N : in out Integer) is
      Adt_Dummy_2 : Boolean := Audit_Instrum.Audit_Start_Func (2, 0);
   begin
      if C then
         Audit_Instrum.Audit_Set_Branch (2, 1);
         N := 1;
      else
         Audit_Instrum.Audit_Set_Branch (2, 2);
      end if;
      if N > 0 then
         Audit_Instrum.Audit_Set_Branch (2, 3);
         N := 2;
      else
         Audit_Instrum.Audit_Set_Branch (2, 4);
         N := 3;
      end if;
      case N is
         when 1 =>
            Audit_Instrum.Audit_Set_Branch (2, 5);
            null;
         when others =>
            Audit_Instrum.Audit_Set_Branch (2, 6);
            N := 0;
      end case;
   end Decide;
   procedure Walk (C : Boolean; N : in out Integer) is
      Adt_Dummy_3 : Boolean := Audit_Instrum.Audit_Start_Func (4, 0);
   begin
      declare
         Audit_Flag_Loop : Boolean := False;
      begin
         Outer :
         while C loop
            Audit_Flag_Loop := True;
            Audit_Instrum.Audit_Set_Branch (4, 2);
            N := N + 1;
            exit Outer when Audit_Instrum.Audit_Set_Bool_Exp
                              (4, 3, 4, Boolean (N > 10));
            Audit_Flag_Loop := False;
         end loop Outer;
         if not Audit_Flag_Loop then
            Audit_Instrum.Audit_Set_Branch (4, 1);
         end if;
      end;
      loop
         N := N - 1;
         exit when Audit_Instrum.Audit_Set_Bool_Exp (4, 5, 6, Boolean (N < 0));
      end loop;
   end Walk;
   procedure Halt (X : Integer) is
      Adt_Dummy_4 : Boolean := Audit_Instrum.Audit_Start_Func (6, 0);
      N : Integer := X;
   begin
      Audit_Instrum.Audit_Stop;
      pragma Audit_Instrum (X);
      Audit_Instrum.Audit_Set_Call (6, 4);
      Walk (X > 0, N);
   exception
      when Constraint_Error =>
         Audit_Instrum.Audit_Set_Branch (6, 1);
         null;
   end Halt;
end Branches;
