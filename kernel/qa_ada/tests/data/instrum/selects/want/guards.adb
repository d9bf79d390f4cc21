with Audit_Instrum;
package body Guards is
   Adt_Dummy_1 : Boolean := Audit_Instrum.Audit_Start_Func (1, 0);
   function Ready return Boolean is
      Adt_Dummy_2 : Boolean := Audit_Instrum.Audit_Start_Func (2, 0);
   begin
      return True;
   end Ready;
   procedure Tick is
      Adt_Dummy_3 : Boolean := Audit_Instrum.Audit_Start_Func (4, 0);
   begin
      null;
   end Tick;
   task body Worker is
      Adt_Dummy_4 : Boolean := Audit_Instrum.Audit_Start_Func (6, 0);
      Count : Integer := 0;
   begin
      accept Start do
         Count := 1;
      end Start;
      loop
         select
            when Count > 0 =>
               accept Stop;
               Audit_Instrum.Audit_Set_Branch (6, 1);
               exit;
         or
            delay 1.0;
            Audit_Instrum.Audit_Set_Branch (6, 2);
            Audit_Instrum.Audit_Set_Call (6, 4);
            Tick;
         end select;
         select
            accept Start;
            Audit_Instrum.Audit_Set_Branch (6, 3);
         else
            Audit_Instrum.Audit_Set_Branch (6, 4);
            Count := Count + 1;
         end select;
      end loop;
   end Worker;
   procedure Run is
      Adt_Dummy_6 : Boolean := Audit_Instrum.Audit_Start_Func (11, 0);
      W : Worker;
   begin
      <<Again>>
      Audit_Instrum.Audit_Set_Call (11, 4);
      Tick;
      Audit_Instrum.Audit_Set_Call (11, 2);
      declare
         Audit_Flag_Loop : Boolean := False;
      begin
         while Ready loop
            Audit_Flag_Loop := True;
            Audit_Instrum.Audit_Set_Branch (11, 2);
            Audit_Instrum.Audit_Set_Call (11, 14);
            select
               W.Stop;
               Audit_Instrum.Audit_Set_Branch (11, 3);
            else
               Audit_Instrum.Audit_Set_Branch (11, 4);
               Audit_Instrum.Audit_Set_Call (11, 4);
               Tick;
            end select;
            Audit_Instrum.Audit_Set_Call (11, 15);
            select
               W.Start;
               Audit_Instrum.Audit_Set_Branch (11, 5);
               Audit_Instrum.Audit_Set_Call (11, 4);
               Tick;
            or
               delay 0.5;
               Audit_Instrum.Audit_Set_Branch (11, 6);
            end select;
            exit;
            Audit_Flag_Loop := False;
         end loop;
         if not Audit_Flag_Loop then
            Audit_Instrum.Audit_Set_Branch (11, 1);
         end if;
      end;
      declare
         Adt_Dummy_5 : Boolean := Audit_Instrum.Audit_Set_Call (11, 2);
         Late : Boolean := Ready;
      begin
         if Late then
            Audit_Instrum.Audit_Set_Branch (11, 7);
            goto Again;
         else
            Audit_Instrum.Audit_Set_Branch (11, 8);
         end if;
      end;
   end Run;
end Guards;
