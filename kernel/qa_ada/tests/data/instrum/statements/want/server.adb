with Audit_Instrum;
procedure Server is
   Adt_Dummy_8 : Boolean := Audit_Instrum.Audit_Start_Func (15, 0);
   task T is
      entry E (X : Integer);
   end T;
   task body T is
      Adt_Dummy_9 : Boolean := Audit_Instrum.Audit_Start_Func (18, 0);
   begin
      loop
         select
            accept E (X : Integer) do
               Audit_Instrum.Audit_Set_Branch (18, 1);
               null;
            end E;
         or
            terminate;
         end select;
      end loop;
   end T;
begin
   Audit_Instrum.Audit_Set_Call (15, 19);
   T.E (1);
end Server;
