separate (Shapes)
procedure Run (Value : Integer; Done : out Boolean) is
   Count : Natural := 0;
begin
   Done := False;
   --  Count down to zero.
   Outer :
   while Count < Value loop
      Count := Count + 1;
      case Count is
         when 1 .. 3 =>
            null;
         when 4 =>
            exit Outer when Value > 10 and Count /= 0;
         when others =>
            Done := Count in 5 .. 9 or Count not in Natural;
      end case;
   end loop Outer;
   declare
      S : constant String := "x" & Character'Val (65);
   begin
      if S'Length = 0 then
         raise Failure;
      end if;
   exception
      when E : Failure | Constraint_Error =>
         raise;
   end;
   <<Finish>>
   null;
end Run;
