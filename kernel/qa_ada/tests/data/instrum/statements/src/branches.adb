package body Branches is

   procedure Decide (C : Boolean; N : in out Integer) is
   begin
      if C then
         N := 1;
      end if;
      if N > 0 then
         N := 2;
      else
         N := 3;
      end if;
      case N is
         when 1 =>
            null;
         when others =>
            N := 0;
      end case;
   end Decide;

   procedure Walk (C : Boolean; N : in out Integer) is
   begin
      Outer :
      while C loop
         N := N + 1;
         exit Outer when N > 10;
      end loop Outer;
      loop
         N := N - 1;
         exit when N < 0;
      end loop;
   end Walk;

   procedure Halt (X : Integer) is
      N : Integer := X;
   begin
      pragma Audit_Instrum;
      pragma Audit_Instrum (X);
      Walk (X > 0, N);
   exception
      when Constraint_Error =>
         null;
   end Halt;

end Branches;
