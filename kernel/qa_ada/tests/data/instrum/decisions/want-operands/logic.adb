with Audit_Instrum;
package body Logic is
   Adt_Dummy_1 : Boolean := Audit_Instrum.Audit_Start_Func (1, 0);
   function Check (X : Boolean) return Boolean is
      Adt_Dummy_2 : Boolean := Audit_Instrum.Audit_Start_Func (2, 0);
   begin
      return X;
   end Check;
   procedure Combine (Left, Right : Flag; N : Integer; R : out Boolean) is
      Adt_Dummy_3 : Boolean := Audit_Instrum.Audit_Start_Func (4, 2);
      Known : Standard.Boolean := Left;
   begin
      R := Left and Right;
      R :=
        Audit_Instrum.Audit_Set_Mcdc
          (4, 1, 2,
           Audit_Instrum.Audit_Set_Sgl_Cond (4, 1, 1, Left) and
             Audit_Instrum.Audit_Set_Sgl_Cond (4, 1, 2, N > 0));
      R := Known or Known;
      R := (Left or Right) = Known;
      Audit_Instrum.Audit_Set_Call (4, 2);
      R :=
        Audit_Instrum.Audit_Set_Mcdc
          (4, 2, 2,
           Audit_Instrum.Audit_Set_Sgl_Cond (4, 2, 1, Left) and
             Audit_Instrum.Audit_Set_Sgl_Cond (4, 2, 2, Check (Left or Right)));
   end Combine;
   procedure Five (A, B, C, D, E : Boolean; R : out Boolean) is
      Adt_Dummy_4 : Boolean := Audit_Instrum.Audit_Start_Func (6, 5);
   begin
      R :=
        Audit_Instrum.Audit_Set_Mcdc
          (6, 1, 5,
           (Audit_Instrum.Audit_Set_Sgl_Cond (6, 1, 1, A) and
              Audit_Instrum.Audit_Set_Sgl_Cond (6, 1, 2, B))
             or
             (Audit_Instrum.Audit_Set_Sgl_Cond (6, 1, 3, C) and
                Audit_Instrum.Audit_Set_Sgl_Cond (6, 1, 4, D))
             or Audit_Instrum.Audit_Set_Sgl_Cond (6, 1, 5, E));
   end Five;
   procedure Two (Done : Boolean; R : in out Boolean) is
      Adt_Dummy_5 : Boolean := Audit_Instrum.Audit_Start_Func (8, 2);
   begin
      if Audit_Instrum.Audit_Set_Mcdc
           (8, 1, 1, not Audit_Instrum.Audit_Set_Sgl_Cond (8, 1, 1, Done))
      then
         Audit_Instrum.Audit_Set_Branch (8, 1);
         R :=
           Audit_Instrum.Audit_Set_Mcdc
             (8, 2, 2,
              Audit_Instrum.Audit_Set_Sgl_Cond (8, 2, 1, Done) or
                Audit_Instrum.Audit_Set_Sgl_Cond (8, 2, 2, R));
      else
         Audit_Instrum.Audit_Set_Branch (8, 2);
      end if;
   end Two;
end Logic;
