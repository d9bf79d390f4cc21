with Ada.Text_IO;
procedure Hello is
  X : Integer := 1;
begin
  if X > 0 and then X < 10 then
    Ada.Text_IO.Put_Line ("yes");
  end if;
end Hello;
