with Ada.Text_IO;
with Counters;
with Workers;
procedure Main is
   V : Integer := 1;
begin
   Counters.Bump (V, 2);
   Ada.Text_IO.Put_Line ("value" & Integer'Image (V));
   Ada.Text_IO.Put_Line ("worker" & Integer'Image (Workers.Run (V)));
end Main;
