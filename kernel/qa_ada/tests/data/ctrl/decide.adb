package body Decide is

   procedure Both (A, B : Boolean) is
   begin
      if A and then B then
         Put;
      end if;
   end Both;

   procedure Neither (A, B : Boolean) is
   begin
      if not (A or B) then
         Put;
      end if;
   end Neither;

   procedure Call (X, Y, Z : Boolean) is
   begin
      if F (X and Y) or Z then
         Put;
      end if;
   end Call;

   procedure Relation (V : Integer) is
   begin
      if V > 0 then
         Put;
      end if;
   end Relation;

   function Loops (A, B : Boolean) return Boolean is
   begin
      while A xor B loop
         exit when A or else B;
      end loop;
      return A and B;
   end Loops;

end Decide;
