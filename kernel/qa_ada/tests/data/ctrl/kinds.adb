procedure Kinds (N : Integer) is
   Failed : exception;
begin
   Outer :
   for I in 1 .. N loop
      case I is
         when 1 =>
            null;
         when 2 | 3 =>
            exit Outer when N > 5;
         when others =>
            exit;
      end case;
   end loop Outer;
   if N = 0 then
      raise Failed;
   elsif N = 1 then
      goto Done;
   else
      declare
         T : Integer := N;
      begin
         T := T + 1;
      exception
         when Constraint_Error | Program_Error =>
            null;
         when others =>
            raise;
      end;
   end if;
   <<Done>>
   null;
exception
   when failed =>
      null;
end Kinds;
