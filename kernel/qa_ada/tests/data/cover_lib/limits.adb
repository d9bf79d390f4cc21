package body Limits is
   function Min (A, B : Integer) return Integer is
   begin
      if A < B then
         return A;
      end if;
      return B;
   end Min;
end Limits;
