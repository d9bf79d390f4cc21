with Text_IO;
package body Counter is
   Value : Integer := 0;

   function Next return Integer is
   begin
      Value := Value + 1;
      return Value;
   end Next;

   procedure Bump (X : Integer) is
   begin
      Value := Value + X;
   end Bump;

   procedure Bump (X : Float) is
      Whole : constant Integer := Integer (X);
   begin
      Value := Value + Whole;
   end Bump;

   procedure Show is
      X : Integer;
   begin
      X := Next;
      Bump (X);
      Text_IO.Put_Line (Integer'Image (X));
   end Show;

   procedure Shadow is
      Next : Integer := 0;
   begin
      Next := Next + 1;
   end Shadow;

begin
   Shadow;
end Counter;
