with Audit_Instrum;
with Text_IO;
package body Counter is
   Adt_Dummy_1 : Boolean := Audit_Instrum.Audit_Start_Func (1, 0);
   Value : Integer := 0;
   function Next return Integer is
      Adt_Dummy_2 : Boolean := Audit_Instrum.Audit_Start_Func (2, 0);
   begin
      Value := Value + 1;
      return Value;
   end Next;
   procedure Bump (X : Integer) is
      Adt_Dummy_4 : Boolean := Audit_Instrum.Audit_Start_Func (5, 0);
      Adt_Dummy_3 : Boolean := Audit_Instrum.Audit_Set_Call (4, 5);
   begin
      Value := Value + X;
   end Bump;
   procedure Bump (X : Float) is
      Adt_Dummy_6 : Boolean := Audit_Instrum.Audit_Start_Func (6, 0);
      Adt_Dummy_5 : Boolean := Audit_Instrum.Audit_Set_Call (4, 6);
      Whole : constant Integer := Integer (X);
   begin
      Value := Value + Whole;
   end Bump;
   procedure Show is
      Adt_Dummy_7 : Boolean := Audit_Instrum.Audit_Start_Func (7, 0);
      X : Integer;
   begin
      Audit_Instrum.Audit_Set_Call (7, 2);
      X := Next;
      Audit_Instrum.Audit_Set_Call (7, 4);
      Bump (X);
      Audit_Instrum.Audit_Set_Call (7, 12);
      Text_IO.Put_Line (Integer'Image (X));
   end Show;
   procedure Shadow is
      Adt_Dummy_8 : Boolean := Audit_Instrum.Audit_Start_Func (9, 0);
      Next : Integer := 0;
   begin
      Next := Next + 1;
   end Shadow;
begin
   Audit_Instrum.Audit_Set_Call (1, 9);
   Shadow;
end Counter;
