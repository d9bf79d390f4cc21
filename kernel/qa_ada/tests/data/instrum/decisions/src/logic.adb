package body Logic is

   function Check (X : Boolean) return Boolean is
   begin
      return X;
   end Check;

   procedure Combine (Left, Right : Flag; N : Integer; R : out Boolean) is
      Known : Standard.Boolean := Left;
   begin
      R := Left and Right;
      R := Left and N > 0;
      R := Known or Known;
      R := (Left or Right) = Known;
      R := Left and Check (Left or Right);
   end Combine;

   procedure Five (A, B, C, D, E : Boolean; R : out Boolean) is
   begin
      R := (A and B) or (C and D) or E;
   end Five;

   procedure Two (Done : Boolean; R : in out Boolean) is
   begin
      if not Done then
         R := Done or R;
      end if;
   end Two;

end Logic;
