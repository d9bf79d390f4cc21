with Ada.Text_IO;
package body Shapes is
   use Ada.Text_IO;

   procedure Swap (A, B : in out Item) is
      T : constant Item := A;
   begin
      if B < A or else not (A < B) then
         A := B;
         B := T;
      end if;
   end Swap;

   function "+" (L, R : Hidden) return Hidden is
   begin
      return Hidden (Integer (L) + Integer (R));
   end "+";

   procedure Run (Value : Integer; Done : out Boolean) is separate;

   task body Worker is
      Total : Integer := 0;
   begin
      accept Start (N : Integer) do
         Total := N * Id;
      end Start;
      loop
         select
            accept Stop;
            exit;
         or
            terminate;
         end select;
      end loop;
   exception
      when others =>
         null;
   end Worker;

   protected body Counter is
      procedure Add (N : Integer) is
      begin
         Count := Count + N;
      end Add;
      function Value return Integer is
      begin
         return Count;
      end Value;
      entry Wait when Count > 0 is
      begin
         Count := Count - 1;
      end Wait;
   end Counter;

   V : Vector (1 .. 3) := (1 => 5, others => 0);
begin
   for I in V'Range loop
      V (I) := V (I) + abs (I - 2) mod 3;
   end loop;
   Put_Line (Integer'Image (V (V'First)) & Color'Image (Red));
end Shapes;
