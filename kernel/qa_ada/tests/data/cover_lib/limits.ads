package Limits is
   pragma Pure;
   Max : constant := 100;
   function Min (A, B : Integer) return Integer;
end Limits;
